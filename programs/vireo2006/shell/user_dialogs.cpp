/*
 * Forwards each question to a function pointer in one shared record, looked up at every call; a
 * null pointer gives an empty string, 0 or false and leaves the reference arguments untouched.
 */
#include "shell/user_dialogs.h"

namespace vireo2006::ask {

Questions& questions() {
  static Questions q;
  return q;
}

std::string data_files(std::string_view title, std::string_view filter) {
  return questions().data_files ? questions().data_files(title, filter) : std::string();
}
int data_format() { return questions().data_format ? questions().data_format() : 0; }
bool wavelength(std::string_view file, float& lambda) {
  return questions().wavelength ? questions().wavelength(file, lambda) : false;
}
bool dtt(std::string_view file, float& dtt1, float& dtt2) {
  return questions().dtt ? questions().dtt(file, dtt1, dtt2) : false;
}

}  // namespace vireo2006::ask
