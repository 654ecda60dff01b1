// sample_data <Data folder>: writes the sample data set there.

#include <cstdio>

#include "tools/sample_data/sample_data.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sample_data <Data folder>\n");
    return 2;
  }
  if (!sample_data::WriteSampleData(argv[1])) {
    std::fprintf(stderr, "sample_data: could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
