// Tables of a transform length that are worth keeping between calls
// (internal to library/fft): the plans of the lengths used last, shared by
// every thread.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace BRTL_FFT::detail {

// The plan of length n of type Plan (constructible from the length, with
// length() and bytes()), built on first use and kept for later transforms
// of the same length: the lengths used last, up to 8 of them and 64 MiB of
// tables per type, the most recent last.  A plan in use stays alive through
// its users' references when it is dropped from the list; one larger than
// the whole allowance serves its caller only.  Safe to call from several
// threads; throws std::bad_alloc when storage cannot be had.
template <class Plan>
std::shared_ptr<const Plan> kept_plan(int n) {
  constexpr std::size_t kKept = 8, kKeptBytes = std::size_t{64} << 20;
  static std::mutex lock;
  static std::vector<std::shared_ptr<const Plan>> kept;
  auto find = [n]() -> std::shared_ptr<const Plan> {
    for (auto q = kept.begin(); q != kept.end(); ++q)
      if ((*q)->length() == n) {
        auto plan = *q;
        kept.erase(q);
        kept.push_back(plan);
        return plan;
      }
    return nullptr;
  };
  {
    std::lock_guard<std::mutex> g(lock);
    if (auto plan = find()) return plan;
  }
  auto plan = std::make_shared<const Plan>(n);
  std::lock_guard<std::mutex> g(lock);
  if (auto q = find()) return q;
  if (plan->bytes() > kKeptBytes) return plan;
  std::size_t total = plan->bytes();
  for (const auto& q : kept) total += q->bytes();
  while (!kept.empty() && (kept.size() >= kKept || total > kKeptBytes)) {
    total -= kept.front()->bytes();
    kept.erase(kept.begin());
  }
  kept.reserve(kKept);
  kept.push_back(plan);
  return plan;
}

}  // namespace BRTL_FFT::detail
