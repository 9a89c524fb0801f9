/*
 * Walks one variable through its states in order: a value given to set_override hides the process
 * environment until it is cleared.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "brtl_env.h"

TEST(Env, OverrideTakesPrecedenceAndCanUnset) {
  ::setenv("BRTL_ENV_TEST_VAR", "real", 1);
  EXPECT_EQ(brtl::env::get("BRTL_ENV_TEST_VAR"), "real");
  brtl::env::set_override("BRTL_ENV_TEST_VAR", "given");
  EXPECT_EQ(brtl::env::get("BRTL_ENV_TEST_VAR"), "given");
  // An override of nullopt makes the variable look unset although the value from setenv is still
  // there.
  brtl::env::set_override("BRTL_ENV_TEST_VAR", std::nullopt);
  EXPECT_FALSE(brtl::env::get("BRTL_ENV_TEST_VAR").has_value());
  brtl::env::clear_override("BRTL_ENV_TEST_VAR");
  EXPECT_EQ(brtl::env::get("BRTL_ENV_TEST_VAR"), "real");
  brtl::env::set_override("BRTL_ENV_TEST_VAR", "");
  brtl::env::clear_overrides();
  EXPECT_EQ(brtl::env::get("BRTL_ENV_TEST_VAR"), "real");
  ::unsetenv("BRTL_ENV_TEST_VAR");
  EXPECT_FALSE(brtl::env::get("BRTL_ENV_TEST_VAR").has_value());
}
