/*
 * Checks that name look-ups on a Setup return the item a walk over its lists would, whether or not
 * a SetupNameIndex object is alive at the time. Items are appended straight to the lists. The
 * lists are then changed by adding, removing, reordering and renaming, and each look-up is
 * compared with the item the current list order and names call for.
 */
#include "MessageGroup.h"
#include "Preset.h"
#include "Setup.h"
#include "SetupNameIndex.h"

#include <QtTest>

namespace {
// Appends directly to the macro list rather than through InsertNewItem, so each test sets the list
// order itself.
SetupItem *Macro(Setup &setup, const QString &name)
{
    auto *item = new MessageGroup;
    item->SetName(name);
    setup.ListForType(ItemMacro)->append(item);
    return item;
}
} // namespace

// Look-ups by name through the index answer what a walk over the list answers.
class TestSetupNameIndex : public QObject
{
    Q_OBJECT

private slots:
    void sameAnswersAsWalk();
    void followsListChanges();
    void unionLookupsKeepOrder();
};

void TestSetupNameIndex::sameAnswersAsWalk()
{
    Setup setup;
    SetupItem *first = Macro(setup, QStringLiteral("A"));
    Macro(setup, QStringLiteral("A"));
    SetupItem *b = Macro(setup, QStringLiteral("B"));
    // Among duplicate names the first in list order is found. An unknown name gives null, and so
    // does a null list.
    const SetupNameIndex index;
    QCOMPARE(setup.FindMacro(QStringLiteral("A")), first);
    QCOMPARE(setup.FindMacro(QStringLiteral("B")), b);
    QCOMPARE(setup.FindMacro(QStringLiteral("C")), nullptr);
    QCOMPARE(Setup::FindByName(nullptr, QStringLiteral("A")), nullptr);
}

void TestSetupNameIndex::followsListChanges()
{
    Setup setup;
    SetupItem *a = Macro(setup, QStringLiteral("A"));
    SetupItem *b = Macro(setup, QStringLiteral("B"));
    const SetupNameIndex index;
    QCOMPARE(setup.FindMacro(QStringLiteral("B")), b);
    // Added at the end after the table was made.
    SetupItem *c = Macro(setup, QStringLiteral("C"));
    QCOMPARE(setup.FindMacro(QStringLiteral("C")), c);
    // Taken out and put back in another order.
    ItemList &list = *setup.ListForType(ItemMacro);
    list.removeAll(b);
    QCOMPARE(setup.FindMacro(QStringLiteral("B")), nullptr);
    list.prepend(b);
    QCOMPARE(setup.FindMacro(QStringLiteral("B")), b);
    SetupItem *otherA = Macro(setup, QStringLiteral("A"));
    // Moved to the front, the newer A is found before the first one.
    list.move(list.indexOf(otherA), 0);
    QCOMPARE(setup.FindMacro(QStringLiteral("A")), otherA);
    // Renamed after it was indexed: still answered right.
    a->SetName(QStringLiteral("Z"));
    otherA->SetName(QStringLiteral("Y"));
    QCOMPARE(setup.FindMacro(QStringLiteral("A")), nullptr);
}

void TestSetupNameIndex::unionLookupsKeepOrder()
{
    Setup setup;
    auto add = [&](ItemType type, const char *name) {
        auto *preset = new Preset(type);
        preset->SetName(QString::fromLatin1(name));
        setup.ListForType(type)->append(preset);
        return preset;
    };
    Preset *effect = add(ItemMomEffect, "X");
    Preset *trigger = add(ItemTrigger, "X");
    // With one name in several preset lists, the trigger is found before the momentary effect, and
    // later the patch before both.
    QCOMPARE(setup.FindInAnyPreset(QStringLiteral("X")), trigger);
    Preset *patch = add(ItemPatch, "X");
    {
        const SetupNameIndex index;
        QCOMPARE(setup.FindInAnyPreset(QStringLiteral("X")), patch);
    }
    QCOMPARE(setup.FindInAnyPreset(QStringLiteral("X")), patch);
    setup.ListForType(ItemPatch)->removeAll(patch);
    setup.ListForType(ItemTrigger)->removeAll(trigger);
    QCOMPARE(setup.FindInAnyPreset(QStringLiteral("X")), effect);
    // No list holds these two any more, so the test frees them.
    delete patch;
    delete trigger;
}

QTEST_GUILESS_MAIN(TestSetupNameIndex)
#include "tst_setupnameindex.moc"
