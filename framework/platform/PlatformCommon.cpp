// Backend-independent pieces of the platform layer: folder overrides and the
// scripted answers of modal pieces.
#include "Platform.h"
#include "PlatformInternal.h"

#include <cstdlib>
#include <deque>
#include <mutex>

namespace platform {
namespace {

std::mutex& ScriptMutex()
{
    static std::mutex m;
    return m;
}
std::deque<int>& ScriptedAnswers()
{
    static std::deque<int> q;
    return q;
}
std::vector<MessageBoxRecord>& Records()
{
    static std::vector<MessageBoxRecord> r;
    return r;
}

}  // namespace

bool FolderOverride(Folder folder, std::string* out)
{
    const char* name = nullptr;
    switch (folder) {
    case Folder::CommonProgramFiles: name = "CALDERAPHON_COMMON_FILES"; break;
    case Folder::UserAppData: name = "CALDERAPHON_APPDATA"; break;
    case Folder::CommonAppData: name = "CALDERAPHON_COMMON_APPDATA"; break;
    }
    const char* value = name ? std::getenv(name) : nullptr;
    if (value == nullptr || *value == '\0')
        return false;
    std::string s(value);
    while (s.size() > 1 && (s.back() == '/' || s.back() == '\\'))
        s.pop_back();
    *out = s;
    return true;
}

bool TakeScriptedAnswer(const char* text, const char* caption, int buttons, int icon, int* answer)
{
    std::lock_guard<std::mutex> guard(ScriptMutex());
    Records().push_back({text ? text : "", caption ? caption : "", buttons, icon});
    if (ScriptedAnswers().empty())
        return false;
    *answer = ScriptedAnswers().front();
    ScriptedAnswers().pop_front();
    return true;
}

void ScriptMessageBoxAnswers(const std::vector<int>& answers)
{
    std::lock_guard<std::mutex> guard(ScriptMutex());
    ScriptedAnswers().assign(answers.begin(), answers.end());
}

std::vector<MessageBoxRecord> TakeMessageBoxRecords()
{
    std::lock_guard<std::mutex> guard(ScriptMutex());
    std::vector<MessageBoxRecord> out;
    out.swap(Records());
    return out;
}

namespace {
std::mutex& ResourceMutex()
{
    static std::mutex m;
    return m;
}
std::vector<EmbeddedResource>& Resources()
{
    static std::vector<EmbeddedResource> r;
    return r;
}
}  // namespace

void RegisterEmbeddedResources(const EmbeddedResource* table, std::size_t count)
{
    std::lock_guard<std::mutex> guard(ResourceMutex());
    for (std::size_t i = 0; i < count; ++i)
        Resources().push_back(table[i]);
}

bool FindEmbeddedResource(const char* type, int id, const void** data, std::size_t* size)
{
    std::lock_guard<std::mutex> guard(ResourceMutex());
    for (const EmbeddedResource& r : Resources()) {
        if (r.name == nullptr && r.id == id && std::string(r.type) == type) {
            *data = r.data;
            *size = r.size;
            return true;
        }
    }
    return false;
}

namespace {
bool SameNameIgnoringCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'a' && ca <= 'z')
            ca = static_cast<unsigned char>(ca - 'a' + 'A');
        if (cb >= 'a' && cb <= 'z')
            cb = static_cast<unsigned char>(cb - 'a' + 'A');
        if (ca != cb)
            return false;
        if (ca == 0)
            return true;
    }
}
}  // namespace

bool FindNamedEmbeddedResource(const char* type, const char* name, const void** data, std::size_t* size)
{
    if (type == nullptr || name == nullptr)
        return false;
    std::lock_guard<std::mutex> guard(ResourceMutex());
    for (const EmbeddedResource& r : Resources()) {
        if (r.name != nullptr && r.type != nullptr && SameNameIgnoringCase(r.type, type) &&
            SameNameIgnoringCase(r.name, name)) {
            *data = r.data;
            *size = r.size;
            return true;
        }
    }
    return false;
}

void CpuFeatureLeaf1(std::uint32_t* edx, std::uint32_t* ecx)
{
    *edx = 0;
    *ecx = 0;
#if defined(__x86_64__) || defined(__i386__)
    std::uint32_t a, b, c, d;
    __asm__ __volatile__("cpuid" : "=a"(a), "=b"(b), "=c"(c), "=d"(d) : "a"(1), "c"(0));
    *edx = d;
    *ecx = c;
#endif
}

}  // namespace platform
