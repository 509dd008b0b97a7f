// The fourteen patch pages (modes 5 to 18), one table row each: a group page
// in the mix-envelope view (MixEnvPage, modes 5..11) or the mix-modulation
// view (MixModPage, modes 12..18), with the panel's control ids and the
// mode the other view's button leads to. The editor creates the pages by
// these class names.
#pragma once

#include "CVPLayerEditPatchEnv.h"
#include "CVPLayerEditPatchFilter.h"
#include "CVPLayerEditPatchLfo.h"
#include "CVPLayerEditPatchPan.h"
#include "CVPLayerEditPatchPitch.h"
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

CVP_MIX_ENV_PAGE(5, CVPLayerEditPatchMixEnvPitch, CVPLayerEditPatchPitch, 0, "bppi", "tpmO", "tpmM", 12);
CVP_MIX_ENV_PAGE(6, CVPLayerEditPatchMixEnvFilter, CVPLayerEditPatchFilter, 1, "bpfi", "tfmO", "tfmM", 13);
CVP_MIX_ENV_PAGE(7, CVPLayerEditPatchMixEnvAmp, CVPLayerEditPatchEnv, 2, "bpam", "tAmo", "tAmM", 14, kAmpEnvPage);
CVP_MIX_ENV_PAGE(8, CVPLayerEditPatchMixEnvPan, CVPLayerEditPatchPan, 3, "bppa", "tPMo", "tPMM", 15);
CVP_MIX_ENV_PAGE(9, CVPLayerEditPatchMixEnvEnv1, CVPLayerEditPatchEnv, 4, "bpen", "tEmo", "tEmm", 16, kEnv1EnvPage);
CVP_MIX_ENV_PAGE(10, CVPLayerEditPatchMixEnvLfo1, CVPLayerEditPatchLfo, 5, "bpl1", "tLMo", "tLMm", 17, 0);
CVP_MIX_ENV_PAGE(11, CVPLayerEditPatchMixEnvLfo2, CVPLayerEditPatchLfo, 6, "bpl2", "tLMO", "tLMM", 18, 1);
CVP_MIX_MOD_PAGE(12, CVPLayerEditPatchMixEnvModPitch, CVPLayerEditPatchPitch, 0, "tpmo", "tpmm", 5);
CVP_MIX_MOD_PAGE(13, CVPLayerEditPatchMixEnvModFilter, CVPLayerEditPatchFilter, 1, "tfmo", "tfmm", 6);
CVP_MIX_MOD_PAGE(14, CVPLayerEditPatchMixEnvModAmp, CVPLayerEditPatchEnv, 2, "tamo", "tamm", 7, kAmpEnvPage);
CVP_MIX_MOD_PAGE(15, CVPLayerEditPatchMixEnvModPan, CVPLayerEditPatchPan, 3, "tPmo", "tPmm", 8);
CVP_MIX_MOD_PAGE(16, CVPLayerEditPatchMixEnvModEnv1, CVPLayerEditPatchEnv, 4, "temo", "temm", 9, kEnv1EnvPage);
CVP_MIX_MOD_PAGE(17, CVPLayerEditPatchMixEnvModLfo1, CVPLayerEditPatchLfo, 5, "tlmo", "tlmm", 10, 0);
CVP_MIX_MOD_PAGE(18, CVPLayerEditPatchMixEnvModLfo2, CVPLayerEditPatchLfo, 6, "tLmo", "tLmm", 11, 1);
