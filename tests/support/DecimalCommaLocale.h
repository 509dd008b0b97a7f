// A decimal-comma numeric locale for the duration of a scope, as a host may
// set one: an installed one where there is one, else (on Linux) one compiled
// with localedef into a private folder, which glibc finds through LOCPATH.
// Active() tells whether either worked; tests run their checks either way.
#pragma once

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#if defined(__linux__)
#include <unistd.h>
#endif

class DecimalCommaLocale {
public:
    DecimalCommaLocale()
    {
        active_ = TryInstalled();
#if defined(__linux__)
        if (!active_) {
            compiled_ = Compile();
            active_ = !compiled_.empty() && TryInstalled();
        }
#endif
    }
    ~DecimalCommaLocale()
    {
        std::setlocale(LC_ALL, "C");
#if defined(__linux__)
        if (!compiled_.empty()) {
            unsetenv("LOCPATH");
            std::error_code ec;
            std::filesystem::remove_all(compiled_, ec);
        }
#endif
    }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool Active() const { return active_; }

private:
    // The usual names of decimal-comma locales (glibc, then Windows).
    static bool TryInstalled()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "fr_FR",
                                 "German_Germany.1252", "German", "de-DE", "French_France.1252", "fr-FR"}) {
            if (std::setlocale(LC_ALL, name) != nullptr && std::strcmp(std::localeconv()->decimal_point, ",") == 0)
                return true;
        }
        std::setlocale(LC_ALL, "C");
        return false;
    }

#if defined(__linux__)
    static std::filesystem::path Compile()
    {
        std::error_code ec;
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path(ec) / ("comma-locale-" + std::to_string(getpid()));
        if (ec || !std::filesystem::create_directories(dir, ec))
            return {};
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) == -1 || !std::filesystem::exists(dir / "de_DE.UTF-8" / "LC_NUMERIC", ec)) {
            std::filesystem::remove_all(dir, ec);
            return {};
        }
        setenv("LOCPATH", dir.c_str(), 1);
        return dir;
    }
    std::filesystem::path compiled_;
#endif
    bool active_ = false;
};
