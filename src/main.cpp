// corvanta: converts an uncompressed SWF movie to an XML document.
#include <string>
#include <vector>

#include "driver/run_driver.h"

int main(int argc, char** argv) {
  corvanta::RunOptions options;
  for (int i = 1; i < argc; ++i) options.names.emplace_back(argv[i]);
  return corvanta::RunDriver(options, corvanta::Console{});
}
