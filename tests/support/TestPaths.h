// Where the built plug-in, host program and source tree are, for tests.
#pragma once

namespace testpaths {
extern const char* const kPlugin;      // libcalderaphon.so or CALDERAPHON.dll
extern const char* const kHost;        // calderaphon-host program
extern const char* const kSourceDir;
extern const char* const kBinaryDir;
// The project's version (CMake's PROJECT_VERSION) and the set-up name the
// build writes into the installer information file with it.
extern const char* const kProjectVersion;
extern const char* const kInstallerName;
}  // namespace testpaths
