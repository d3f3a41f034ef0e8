/*
 * Tests the Setup container: the fixed presets from 0xD000, one list per item type with its own
 * base address, and union lists keyed by type codes 16 to 20 that are rebuilt on request. List
 * operations such as insert, remove, duplicate, move and sort must keep addresses contiguous from
 * each list's base and refuse input that is full, out of range or of the wrong type. It also
 * checks name rules: default names, the 16-character cut, duplicate suffixes and UniqueItemName.
 * Placeholder resolution, Clear, variable bookkeeping and CreateItem are covered as well. The
 * Names and Addresses helpers flatten a list in order so whole lists compare in one step.
 */
#include "Bank.h"
#include "CustomMessage.h"
#include "DisplayText.h"
#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "MessageGroup.h"
#include "Preset.h"
#include "Setup.h"
#include "Song.h"

#include <QtTest>

// The setup container: fixed presets, lists and addresses, list operations, names.
class TestSetup : public QObject
{
    Q_OBJECT

private slots:
    void newSetup();
    void insertAndRemoveRenumber_data();
    void insertAndRemoveRenumber();
    void fullListRefuses();
    void insertRefusesUnionsAndBadIndexes();
    void defaultNames();
    void defaultNamesEndForLongTypeNames();
    void duplicateNames();
    void duplicateNamesStayUniqueAndBounded();
    void moveUpAndDown();
    void unionListsAreRebuiltWhenAskedFor();
    void sortAndRenumber();
    void fixedStompboxes();
    void fixedStompboxesStayInsideTheSlots();
    void uniqueItemName_data();
    void uniqueItemName();
    void uniqueItemNameNeverDuplicates();
    void uniqueItemNameIgnoresRenamedItem();
    void resolveOrAddNumbersAndRespectsLimit();
    void newSongTakesFirstBank();
    void clearDeletesItems();
    void referencedVariablesExist();
    void createItemKinds();

private:
    // Returns names in list order, so a comparison also checks the order.
    static QStringList Names(const ItemList &list)
    {
        QStringList names;
        for (const SetupItem *item : list)
            names << item->GetName();
        return names;
    }
    // Returns addresses in list order, the counterpart of Names for renumbering checks.
    static QList<int> Addresses(const ItemList &list)
    {
        QList<int> addresses;
        for (const SetupItem *item : list)
            addresses << item->GetAddress();
        return addresses;
    }
};

void TestSetup::newSetup()
{
    Setup setup;
    QCOMPARE(setup.ControllerType(), int(ControllerDH));
    QCOMPARE(setup.version, 0x30);
    QCOMPARE(setup.FixedPreset(0)->GetAddress(), 0xD000);
    QCOMPARE(setup.FixedPreset(0)->GetName(), QStringLiteral("PRESET 001"));
    // There are 1010 fixed presets, numbered 1 to 1010 in their names.
    QCOMPARE(setup.FixedPreset(1009)->GetAddress(), 0xD000 + 1009);
    QCOMPARE(setup.FixedPreset(1009)->GetName(), QStringLiteral("PRESET 1010"));
    QVERIFY(setup.FixedPreset(0)->GetAttachDelays());
    // Indexes outside 0 to 1009 give null instead of failing.
    QVERIFY(!setup.FixedPreset(1010));
    QVERIFY(!setup.FixedPreset(-1));
    // Type codes with no list at all.
    for (int type : {0, 3, 13, 15, 21, 22, -1})
        QVERIFY2(!setup.ListForType(type), qPrintable(QString::number(type)));
    // Codes with a list, including the union codes 16 to 20; all start empty.
    for (int type : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 17, 18, 19, 20})
        QVERIFY(setup.ListForType(type) && setup.ListForType(type)->isEmpty());
}

void TestSetup::insertAndRemoveRenumber_data()
{
    QTest::addColumn<int>("controllerType");
    // Renumbering must not depend on the controller type.
    for (int type : {2, 5, 6, 7})
        QTest::addRow("type %d", type) << type;
}

void TestSetup::insertAndRemoveRenumber()
{
    QFETCH(int, controllerType);
    Setup setup;
    setup.SetControllerType(controllerType);
    for (int i = 0; i < 3; ++i)
        QVERIFY(setup.InsertNewItem(i, ItemExprPedal, QString()));
    // Inserting at 0 pushes the others down, and every address is renumbered from 0xE000.
    SetupItem *first = setup.InsertNewItem(0, ItemExprPedal, QStringLiteral("FIRST"));
    QVERIFY(first);
    const ItemList &list = *setup.ListForType(ItemExprPedal);
    QCOMPARE(list.first(), first);
    QCOMPARE(Addresses(list), (QList<int>{0xE000, 0xE001, 0xE002, 0xE003}));
    // RemoveItemAt hands the item back rather than freeing it, so the test deletes it.
    SetupItem *removed = setup.RemoveItemAt(setup.ListForType(ItemExprPedal), 1);
    QVERIFY(removed);
    delete removed;
    QCOMPARE(Addresses(list), (QList<int>{0xE000, 0xE001, 0xE002}));
    // After the removal the list holds 3 items, so index 3 is out of range and gives null.
    QVERIFY(!setup.RemoveItemAt(setup.ListForType(ItemExprPedal), 3));
    QVERIFY(!setup.RemoveItemAt(setup.ListForType(ItemExprPedal), -1));
    QVERIFY(!setup.RemoveItemAt(nullptr, 0));
}

void TestSetup::fullListRefuses()
{
    Setup setup;
    for (int i = 0; i < MaxItemsPerList; ++i)
        QVERIFY(setup.InsertNewItem(i, ItemMacro, QStringLiteral("M%1").arg(i)));
    const ItemList before = *setup.ListForType(ItemMacro);
    // The last address 0xC000 + 1019 shows a full macro list holds 1020 items.
    QCOMPARE(before.last()->GetAddress(), 0xC000 + 1019);
    QVERIFY(!setup.InsertNewItem(0, ItemMacro, QString()));
    QVERIFY(!setup.DuplicateItem(0, ItemMacro));
    // Refused insert and duplicate leave the list unchanged.
    QCOMPARE(*setup.ListForType(ItemMacro), before);
}

void TestSetup::insertRefusesUnionsAndBadIndexes()
{
    Setup setup;
    // Union codes and codes without a list cannot be inserted into.
    for (int type : {16, 17, 18, 19, 20, 0, 3, 13, 15})
        QVERIFY(!setup.InsertNewItem(0, type, QString()));
    // The insert index must lie within 0 and the list size, so 1 is refused on an empty list.
    QVERIFY(!setup.InsertNewItem(1, ItemPatch, QString()));
    QVERIFY(!setup.InsertNewItem(-1, ItemPatch, QString()));
    QVERIFY(setup.ListForType(ItemAnyPreset)->isEmpty());
    QVERIFY(!setup.DuplicateItem(0, ItemPatch));
    // CreateItem also refuses a union type.
    QVERIFY(!setup.CreateItem(ItemAnyPreset, nullptr, QString()));
}

void TestSetup::defaultNames()
{
    Setup setup;
    for (int i = 0; i < 3; ++i)
        setup.InsertNewItem(i, ItemMacro, QString());
    QCOMPARE(Names(*setup.ListForType(ItemMacro)),
             (QStringList{"MACRO 001", "MACRO 002", "MACRO 003"}));
    Setup other;
    other.InsertNewItem(0, ItemMacro, QStringLiteral("MACRO 002"));
    // With MACRO 002 already present, the default name becomes MACRO 003, not MACRO 001.
    QCOMPARE(other.InsertNewItem(1, ItemMacro, QString())->GetName(), QStringLiteral("MACRO 003"));
    SetupItem *group = other.InsertNewItem(0, ItemTriggergroup, QString());
    QCOMPARE(group->GetName(), QStringLiteral("TRIGGERGROUP 001"));
    // A given name is taken as it is, cut to 16 characters.
    QCOMPARE(
        other.InsertNewItem(0, ItemBank, QStringLiteral("A NAME LONGER THAN SIXTEEN"))->GetName(),
        QStringLiteral("A NAME LONGER TH"));
}

void TestSetup::defaultNamesEndForLongTypeNames()
{
    // TRIGGERGROUP numbers from 1000 on lose their last digit to the 16-character cut.
    Setup setup;
    for (int i = 0; i < MaxItemsPerList; ++i)
        QVERIFY(setup.InsertNewItem(i, ItemTriggergroup, QString()));
    const QStringList names = Names(*setup.ListForType(ItemTriggergroup));
    // Names must stay unique even though the cut drops digits.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    for (const QString &name : names)
        QVERIFY(name.size() <= 16);
}

void TestSetup::duplicateNames()
{
    Setup setup;
    setup.InsertNewItem(0, ItemPatch, QStringLiteral("LEAD"));
    SetupItem *copy = setup.DuplicateItem(0, ItemPatch);
    QVERIFY(copy);
    // A duplicate gets " (1)" after the source name and lands right after the source.
    QCOMPARE(copy->GetName(), QStringLiteral("LEAD (1)"));
    QCOMPARE(setup.ListForType(ItemPatch)->at(1), copy);
    QCOMPARE(copy->GetAddress(), 0x8001);
    QCOMPARE(setup.DuplicateItem(1, ItemPatch)->GetName(), QStringLiteral("LEAD (2)"));
    setup.InsertNewItem(3, ItemPatch, QStringLiteral("ABCDEFGHIJKLMNOP"));
    // A 16-character name is cut to 12 so "ABCDEFGHIJKL (1)" fits: 12 + 4 = 16.
    QCOMPARE(setup.DuplicateItem(3, ItemPatch)->GetName(), QStringLiteral("ABCDEFGHIJKL (1)"));
    QCOMPARE(Addresses(*setup.ListForType(ItemPatch)),
             (QList<int>{0x8000, 0x8001, 0x8002, 0x8003, 0x8004}));
    // Index 5 is past the end of five items and -1 is before the start; both are refused.
    QVERIFY(!setup.DuplicateItem(5, ItemPatch));
    QVERIFY(!setup.DuplicateItem(-1, ItemPatch));
}

void TestSetup::duplicateNamesStayUniqueAndBounded()
{
    Setup setup;
    setup.InsertNewItem(0, ItemPatch, QStringLiteral("ABCDEFGHIJKLMNOP"));
    for (int i = 0; i < 150; ++i)
        QVERIFY(setup.DuplicateItem(0, ItemPatch));
    const QStringList names = Names(*setup.ListForType(ItemPatch));
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    // At (100) the suffix takes 6 characters, so the base is cut to 10: 10 + 6 = 16.
    QVERIFY(names.contains(QStringLiteral("ABCDEFGHIJ (100)")));
}

void TestSetup::moveUpAndDown()
{
    Setup setup;
    for (int i = 0; i < 3; ++i)
        setup.InsertNewItem(i, ItemSong, QStringLiteral("S%1").arg(i));
    const ItemList before = *setup.ListForType(ItemSong);
    // Moving the first up, the last down, or any index out of range, and a null list, all leave
    // the order unchanged.
    setup.MoveItemUpInType(ItemSong, 0);
    setup.MoveItemDownInType(ItemSong, 2);
    setup.MoveItemUpInType(ItemSong, 3);
    setup.MoveItemDownInType(ItemSong, -1);
    Setup::MoveItemUp(nullptr, 1);
    QCOMPARE(*setup.ListForType(ItemSong), before);
    // Moving index 2 up swaps it with index 1; addresses follow positions, not items.
    setup.MoveItemUpInType(ItemSong, 2);
    QCOMPARE(Names(*setup.ListForType(ItemSong)), (QStringList{"S0", "S2", "S1"}));
    QCOMPARE(Addresses(*setup.ListForType(ItemSong)), (QList<int>{0x4000, 0x4001, 0x4002}));
    setup.MoveItemDownInType(ItemSong, 0);
    QCOMPARE(Names(*setup.ListForType(ItemSong)), (QStringList{"S2", "S0", "S1"}));
    QCOMPARE(Addresses(*setup.ListForType(ItemSong)), (QList<int>{0x4000, 0x4001, 0x4002}));
}

void TestSetup::unionListsAreRebuiltWhenAskedFor()
{
    Setup setup;
    setup.InsertNewItem(0, ItemPatch, QStringLiteral("P"));
    // The returned list is rebuilt on each call, so a pointer kept from before an insert misses
    // the new item.
    ItemList *kept = setup.ListForType(ItemAnyPreset);
    QCOMPARE(kept->size(), 1);
    SetupItem *stomp = setup.InsertNewItem(0, ItemStompbox, QStringLiteral("S"));
    QVERIFY(!kept->contains(stomp));
    QVERIFY(setup.ListForType(ItemAnyPreset)->contains(stomp));
    QCOMPARE(Names(*setup.ListForType(ItemAnyEffect)), QStringList{"S"});
    QCOMPARE(Names(*setup.ListForType(ItemAnyPatch)), QStringList{"P"});
    // Deleting through a union list takes the item out of its own list.
    QVERIFY(setup.ListForType(ItemAnyPreset));
    // Index 1 of the union is the stompbox; removing it empties the stompbox list.
    delete setup.RemoveItemAt(setup.ListForType(ItemAnyPreset), 1);
    QVERIFY(setup.ListForType(ItemStompbox)->isEmpty());
}

void TestSetup::sortAndRenumber()
{
    Setup setup;
    for (int i = 0; i < 3; ++i)
        setup.InsertNewItem(i, ItemPatch, QStringLiteral("P%1").arg(i));
    ItemList &list = *setup.ListForType(ItemPatch);
    list[0]->SetAddress(0x8005);
    list[1]->SetAddress(0x8001);
    list[2]->SetAddress(0x8003);
    // Trace: the list order stays P0, P1, P2 while addresses are reassigned by rank of the old
    // address: 0x8005 is largest and becomes 0x8002, 0x8001 becomes 0x8000, and 0x8003 becomes
    // 0x8001.
    Setup::SortAndRenumber(list, ItemPatch);
    QCOMPARE(Names(list), (QStringList{"P0", "P1", "P2"}));
    QCOMPARE(Addresses(list), (QList<int>{0x8002, 0x8000, 0x8001}));
}

void TestSetup::fixedStompboxes()
{
    Setup setup;
    setup.globalData->NUM_BANKS = 2;
    setup.globalData->SetGlobalSwitch(3, true);
    setup.FixedPreset(3)->SetType(ItemStompbox);
    setup.FixedPreset(13)->SetType(ItemStompbox);
    setup.FixedPreset(25)->SetType(ItemStompbox);
    // Only preset 3 is returned; 13 and 25, also stompboxes, are left out, with switch 3 the only
    // global switch set.
    QCOMPARE(setup.FixedStompboxes(), QList<Preset *>{setup.FixedPreset(3)});
}

void TestSetup::fixedStompboxesStayInsideTheSlots()
{
    Setup setup;
    setup.globalData->NUM_BANKS = 255;
    for (int i = 0; i < Setup::FixedPresetCount; ++i)
        setup.FixedPreset(i)->SetType(ItemStompbox);
    // Even with 255 banks the result never exceeds the FixedPresetCount slots.
    QCOMPARE(setup.FixedStompboxes().size(), Setup::FixedPresetCount);
}

void TestSetup::uniqueItemName_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // Surrounding spaces are trimmed.
    QTest::newRow("trimmed") << QStringList{} << int(ItemBank) << "  ABC  "
                             << "ABC";
    // A blank name becomes "-", and "-1" once "-" is taken.
    QTest::newRow("blank") << QStringList{} << int(ItemBank) << "   "
                           << "-";
    QTest::newRow("blank, dash taken") << QStringList{"-"} << int(ItemBank) << ""
                                       << "-1";
    QTest::newRow("cut to 16") << QStringList{} << int(ItemBank) << "ABCDEFGHIJKLMNOPQRST"
                               << "ABCDEFGHIJKLMNOP";
    // When the 16-character name is taken, its last character gives way to the digit.
    QTest::newRow("16 taken") << QStringList{"ABCDEFGHIJKLMNOP"} << int(ItemBank)
                              << "ABCDEFGHIJKLMNOPQRST"
                              << "ABCDEFGHIJKLMNO1";
    QTest::newRow("taken") << QStringList{"LEAD", "LEAD1"} << int(ItemBank) << "LEAD"
                           << "LEAD2";
    // With A and A1 to A9 taken, the answer falls back to "-", and to A11 once "-" is taken too.
    QTest::newRow("nine taken") << QStringList{"A",  "A1", "A2", "A3", "A4",
                                               "A5", "A6", "A7", "A8", "A9"}
                                << int(ItemBank) << "A"
                                << "-";
    QTest::newRow("nine and dash taken")
        << QStringList{"A", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "-"}
        << int(ItemBank) << "A"
        << "A11";
    // The same for a full-length name: two characters give way to make room for 11.
    QTest::newRow("16, nine and dash taken") << QStringList{"ABCDEFGHIJKLMNOP",
                                                            "ABCDEFGHIJKLMNO1",
                                                            "ABCDEFGHIJKLMNO2",
                                                            "ABCDEFGHIJKLMNO3",
                                                            "ABCDEFGHIJKLMNO4",
                                                            "ABCDEFGHIJKLMNO5",
                                                            "ABCDEFGHIJKLMNO6",
                                                            "ABCDEFGHIJKLMNO7",
                                                            "ABCDEFGHIJKLMNO8",
                                                            "ABCDEFGHIJKLMNO9",
                                                            "-"}
                                             << int(ItemBank) << "ABCDEFGHIJKLMNOP"
                                             << "ABCDEFGHIJKLMN11";
    // The expected name is what survives the display encoding round trip.
    QTest::newRow("display characters")
        << QStringList{} << int(ItemBank) << QString::fromUtf8("É\u20ACx")
        << DecodeDisplayText(EncodeDisplayText(QString::fromUtf8("É\u20ACx")));
}

void TestSetup::uniqueItemName()
{
    QFETCH(QStringList, existing);
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Setup setup;
    for (const QString &name : existing)
        setup.InsertNewItem(0, type, name);
    QCOMPARE(setup.UniqueItemName(typed, type), expected);
}

void TestSetup::uniqueItemNameNeverDuplicates()
{
    // Whatever the list holds, the answer is a name no item of the list bears.
    QRandomGenerator rng(7);
    Setup setup;
    const QString base = QStringLiteral("ABCDEFGHIJKLMNOP");
    for (int i = 0; i < 400; ++i) {
        const QString typed = rng.bounded(2) ? base : base.left(1 + rng.bounded(16));
        const QString name = setup.UniqueItemName(typed, ItemMacro);
        QVERIFY(name.size() <= 16);
        // Each answer is checked against the list before it is inserted.
        QVERIFY2(!Setup::FindByName(setup.ListForType(ItemMacro), name), qPrintable(name));
        setup.InsertNewItem(0, ItemMacro, name);
    }
    // A preset name is unique among all presets.
    setup.InsertNewItem(0, ItemStompbox, QStringLiteral("CHORUS"));
    // CHORUS is taken by a stompbox, so a patch gets CHORUS1.
    QCOMPARE(setup.UniqueItemName(QStringLiteral("CHORUS"), ItemPatch), QStringLiteral("CHORUS1"));
}

void TestSetup::uniqueItemNameIgnoresRenamedItem()
{
    Setup setup;
    SetupItem *item = setup.InsertNewItem(0, ItemBank, QStringLiteral("VERSE"));
    // Passing the item being renamed excludes it from the clash check.
    QCOMPARE(setup.UniqueItemName(QStringLiteral("VERSE"), ItemBank, item),
             QStringLiteral("VERSE"));
    QCOMPARE(setup.UniqueItemName(QStringLiteral("VERSE"), ItemBank), QStringLiteral("VERSE1"));
}

void TestSetup::resolveOrAddNumbersAndRespectsLimit()
{
    Setup setup;
    setup.InsertNewItem(0, ItemMacro, QStringLiteral("M0"));
    MessageGroup *ref = SetupItem::MakeNamedPlaceholder<MessageGroup>(QStringLiteral("NEW"));
    // The placeholder is added at the end with the next address, 0xC001, and stops being a
    // placeholder.
    setup.ResolveOrAddMacro(ref);
    QCOMPARE(setup.ListForType(ItemMacro)->size(), 2);
    QCOMPARE(ref->GetAddress(), 0xC001);
    QVERIFY(!ref->IsPlaceholder());

    for (int i = 2; i < MaxItemsPerList; ++i)
        setup.InsertNewItem(i, ItemMacro, QStringLiteral("M%1").arg(i));
    MessageGroup *late = SetupItem::MakeNamedPlaceholder<MessageGroup>(QStringLiteral("LATE"));
    // On a full list the placeholder is not added and stays a placeholder, so the test drops it.
    setup.ResolveOrAddMacro(late);
    QCOMPARE(setup.ListForType(ItemMacro)->size(), MaxItemsPerList);
    QVERIFY(late->IsPlaceholder());
    SetupItem::DropPlaceholder(late);
}

void TestSetup::newSongTakesFirstBank()
{
    Setup setup;
    auto *song = qobject_cast<Song *>(setup.InsertNewItem(0, ItemSong, QString()));
    // A song made with no banks has no bank.
    QVERIFY(song && !song->GetBank());
    SetupItem *bank = setup.InsertNewItem(0, ItemBank, QString());
    setup.InsertNewItem(1, ItemBank, QString());
    // Once banks exist, a new song takes the first bank in the list.
    song = qobject_cast<Song *>(setup.InsertNewItem(0, ItemSong, QString()));
    QCOMPARE(static_cast<SetupItem *>(song->GetBank()), bank);
}

void TestSetup::clearDeletesItems()
{
    // Run under the leak checker: what Clear drops is freed, fixed presets are reset.
    Setup setup;
    for (int type : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14})
        setup.InsertNewItem(0, type, QString());
    setup.FixedPreset(4)->SetName(QStringLiteral("MINE"));
    setup.Clear(true);
    // The union code 16 is checked too, so union lists come back empty after Clear.
    for (int type : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16})
        QVERIFY(setup.ListForType(type)->isEmpty());
    // Clear resets fixed presets to default names instead of removing them.
    QCOMPARE(setup.FixedPreset(4)->GetName(), QStringLiteral("PRESET 005"));
}

void TestSetup::referencedVariablesExist()
{
    Setup setup;
    GlobalData &g = *setup.globalData;
    const int before = g.VariableCount();
    auto *patch = static_cast<Preset *>(setup.InsertNewItem(0, ItemStompbox, QStringLiteral("P")));
    auto *inc = new CustomMessage(CmdIncVariable);
    // param1 is 0x80 plus the variable index, so this references index before + 4.
    inc->SetParam1(quint8(0x80 + before + 4));
    patch->GetSecondStream() << inc;
    auto *macro = static_cast<MessageGroup *>(setup.InsertNewItem(0, ItemMacro, QString()));
    auto *set = new CustomMessage(CmdSetVariable);
    // The highest reference is index before + 9, so the count must grow to before + 10.
    set->SetParam1(quint8(0x80 + before + 9));
    auto *plain = new CustomMessage(CmdBlockingDelay);
    // A 0xF0 param1 on a blocking delay does not count as a variable reference.
    plain->SetParam1(0xF0);
    macro->GetStream() << set << plain;
    setup.EnsureReferencedVariables();
    QCOMPARE(g.VariableCount(), before + 10);
}

void TestSetup::createItemKinds()
{
    Setup setup;
    const QList<int> types{1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14};
    for (int type : types) {
        // CreateItem returns an item outside any list, so the test frees it through unique_ptr.
        std::unique_ptr<SetupItem> item(setup.CreateItem(type, nullptr, QStringLiteral("N")));
        QVERIFY(item);
        QCOMPARE(int(item->GetType()), type);
        QCOMPARE(item->GetName(), QStringLiteral("N"));
    }
    // The same codes refused by InsertNewItem give null here.
    for (int type : {0, 3, 13, 15, 16, 20, 21})
        QVERIFY(!setup.CreateItem(type, nullptr, QString()));
}

QTEST_GUILESS_MAIN(TestSetup)
#include "tst_setup.moc"
