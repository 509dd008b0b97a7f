#include "CEditorDriver.h"

#include "CVstHost.h"

bool CEditorDriver::GetRect(int* width, int* height)
{
    vst::ERect* rect = nullptr;
    if (host_->Dispatch(vst::effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr)
        return false;
    *width = rect->right - rect->left;
    *height = rect->bottom - rect->top;
    return true;
}

bool CEditorDriver::Open(void* parentWindow) { return host_->Dispatch(vst::effEditOpen, 0, 0, parentWindow) != 0; }
void CEditorDriver::Idle() { host_->Dispatch(vst::effEditIdle); }
void CEditorDriver::Close() { host_->Dispatch(vst::effEditClose); }
