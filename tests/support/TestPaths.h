// Where the built plug-in, host program and source tree are, for tests.
#pragma once

namespace testpaths {
extern const char* const kPlugin;      // libcalderaphon.so or CALDERAPHON.dll
extern const char* const kHost;        // calderaphon-host program
extern const char* const kSourceDir;
extern const char* const kBinaryDir;
}  // namespace testpaths
