// The client of a list window: it fills the entries, decides what a choice
// means and closes the list. Every call names the list first. The list never
// deletes its client, so the interface has no virtual destructor.
#pragma once

class CVPLayerList;

class CVPLayerListListener {
public:
    // A bank button was clicked; the client normally refills and selects the bank.
    virtual void OnBankSelected(CVPLayerList*, int /*bank*/) {}
    // Left press on an entry, and the release that ends it (also when the list
    // loses the mouse or closes before the button comes up).
    virtual void OnItemPressed(CVPLayerList*, int /*bank*/, int /*entry*/) {}
    virtual void OnItemReleased(CVPLayerList*, int /*bank*/, int /*entry*/) {}
    // Not called by the lists: a client drops its request; the upper LCD
    // confirms a write target.
    virtual void OnListCancelled(CVPLayerList*) {}
    virtual void OnTargetConfirmed(CVPLayerList*) {}
    // Button 0 apply, 1 apply and close, 2 close; a double click on an entry is button 1.
    virtual void OnListButton(CVPLayerList*, int /*button*/, int /*bank*/, int /*entry*/) {}
    // The list needs the entries of a bank: set the count and every text.
    virtual void FillItems(CVPLayerList*, int /*bank*/) {}
    virtual void OnListOpened(CVPLayerList*) {}
    virtual void OnListClosed(CVPLayerList*) {}

protected:
    ~CVPLayerListListener() = default;
};
