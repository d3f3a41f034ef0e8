/*
 * Builds the dummy item and places it at the fixed dummy address.
 */
#include "DummyItem.h"

DummyItem::DummyItem() : SetupItem(ItemDummy)
{
    SetAddress(DummyAddress);
}
