// The fourteen patch pages (modes 5 to 18), one table row each: a group page
// in the mix-envelope view (MixEnvPage, modes 5..11) or the mix-modulation
// view (MixModPage, modes 12..18), with the panel's control ids and the
// mode the other view's button leads to. The editor creates the pages by
// these class names.
#pragma once

#include "CVPLayerEditPatchFilter.h"
#include "CVPLayerEditPatchGroup.h"
#include "CVPLayerEditPatchLfo.h"
#include "CVPLayerEditPatchPan.h"
#include "MixEnvPage.h"
#include "MixModPage.h"

#include <cstdint>

// A four-character control id: "bppi" is 'bppi'.
constexpr std::int32_t PatchPageId(const char (&id)[5])
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<unsigned char>(id[0])) << 24) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(id[1])) << 16) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(id[2])) << 8) |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(id[3])));
}

// Groups whose pages are not built yet: their button lit, no fields.
inline constexpr PatchGroupTable kBarePatchGroups[CVPLayerEditPatch::kGroupCount] = {
    {0, nullptr, 0, nullptr, 0, nullptr, nullptr, 0}, {1, nullptr, 0, nullptr, 0, nullptr, nullptr, 0},
    {2, nullptr, 0, nullptr, 0, nullptr, nullptr, 0}, {3, nullptr, 0, nullptr, 0, nullptr, nullptr, 0},
    {4, nullptr, 0, nullptr, 0, nullptr, nullptr, 0}, {5, nullptr, 0, nullptr, 0, nullptr, nullptr, 0},
    {6, nullptr, 0, nullptr, 0, nullptr, nullptr, 0}};

template <int K>
class CVPBarePatchGroup : public CVPLayerEditPatchGroup {
public:
    CVPBarePatchGroup() : CVPLayerEditPatchGroup(kBarePatchGroups[K], 0, 0, 0) {}
};
using CVPPitchGroupPage = CVPBarePatchGroup<CVPLayerEditPatch::kPitch>;
using CVPAmpGroupPage = CVPBarePatchGroup<CVPLayerEditPatch::kAmp>;
using CVPEnv1GroupPage = CVPBarePatchGroup<CVPLayerEditPatch::kEnv1>;

// mode, class, group page, group, the panel's three ids, other view's mode, the group page's arguments.
#define CVP_MIX_ENV_PAGE(mode, Name, Group, group, buttonId, numberId, menuId, modMode, ...)                   \
    static_assert((mode) == 5 + (group) && (modMode) == (mode) + 7);                                        \
    class Name final : public MixEnvPage<Group> {                                                            \
    public:                                                                                                  \
        Name()                                                                                               \
            : MixEnvPage<Group>(group, {PatchPageId(buttonId), PatchPageId(numberId), PatchPageId(menuId)}, \
                                ##__VA_ARGS__)                                                               \
        {                                                                                                    \
        }                                                                                                    \
    }
// mode, class, group page, group, the panel's amount and source ids, other view's mode, the group page's arguments.
#define CVP_MIX_MOD_PAGE(mode, Name, Group, group, amountId, sourceId, envMode, ...)                           \
    static_assert((mode) == 12 + (group) && (envMode) == (mode) - 7);                                       \
    class Name final : public MixModPage<Group> {                                                            \
    public:                                                                                                  \
        Name() : MixModPage<Group>(group, {PatchPageId(amountId), PatchPageId(sourceId)}, ##__VA_ARGS__) {} \
    }

CVP_MIX_ENV_PAGE(5, CVPLayerEditPatchMixEnvPitch, CVPPitchGroupPage, 0, "bppi", "tpmO", "tpmM", 12);
CVP_MIX_ENV_PAGE(6, CVPLayerEditPatchMixEnvFilter, CVPLayerEditPatchFilter, 1, "bpfi", "tfmO", "tfmM", 13);
CVP_MIX_ENV_PAGE(7, CVPLayerEditPatchMixEnvAmp, CVPAmpGroupPage, 2, "bpam", "tAmo", "tAmM", 14);
CVP_MIX_ENV_PAGE(8, CVPLayerEditPatchMixEnvPan, CVPLayerEditPatchPan, 3, "bppa", "tPMo", "tPMM", 15);
CVP_MIX_ENV_PAGE(9, CVPLayerEditPatchMixEnvEnv1, CVPEnv1GroupPage, 4, "bpen", "tEmo", "tEmm", 16);
CVP_MIX_ENV_PAGE(10, CVPLayerEditPatchMixEnvLfo1, CVPLayerEditPatchLfo, 5, "bpl1", "tLMo", "tLMm", 17, 0);
CVP_MIX_ENV_PAGE(11, CVPLayerEditPatchMixEnvLfo2, CVPLayerEditPatchLfo, 6, "bpl2", "tLMO", "tLMM", 18, 1);
CVP_MIX_MOD_PAGE(12, CVPLayerEditPatchMixEnvModPitch, CVPPitchGroupPage, 0, "tpmo", "tpmm", 5);
CVP_MIX_MOD_PAGE(13, CVPLayerEditPatchMixEnvModFilter, CVPLayerEditPatchFilter, 1, "tfmo", "tfmm", 6);
CVP_MIX_MOD_PAGE(14, CVPLayerEditPatchMixEnvModAmp, CVPAmpGroupPage, 2, "tamo", "tamm", 7);
CVP_MIX_MOD_PAGE(15, CVPLayerEditPatchMixEnvModPan, CVPLayerEditPatchPan, 3, "tPmo", "tPmm", 8);
CVP_MIX_MOD_PAGE(16, CVPLayerEditPatchMixEnvModEnv1, CVPEnv1GroupPage, 4, "temo", "temm", 9);
CVP_MIX_MOD_PAGE(17, CVPLayerEditPatchMixEnvModLfo1, CVPLayerEditPatchLfo, 5, "tlmo", "tlmm", 10, 0);
CVP_MIX_MOD_PAGE(18, CVPLayerEditPatchMixEnvModLfo2, CVPLayerEditPatchLfo, 6, "tLmo", "tLmm", 11, 1);
