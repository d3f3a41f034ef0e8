/*
 * Fixtures for the global-data tests. ItemPool owns real setup items placed at word addresses, so
 * references can be resolved through its Map. RandomBlockSettings fills the values of the global
 * block, with item references pointing into a pool. RandomEditorSettings fills the names, flags,
 * curve codes and free texts, and sets the pool items' comments. AddBlankLike builds a second pool
 * with matching addresses and names, so data written against one pool can be read against the
 * other.
 */
#include "GlobalDataFixtures.h"

#include "BankList.h"
#include "CurveData.h"
#include "DataVariable.h"
#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "MessageGroup.h"
#include "MidiChannel.h"
#include "SetList.h"

ItemPool::ItemPool() = default;
ItemPool::~ItemPool() = default;

// The pool takes ownership. The returned pointer stays owned by the pool and lives as long as the
// pool does.
SetupItem *ItemPool::Add(SetupItem *item, int wordAddress, const QString &name)
{
    item->SetWordAddress(wordAddress);
    item->SetName(name);
    items.emplace_back(item);
    return item;
}

// Adds four items per round at consecutive word addresses; for example, perKind 2 from 512 gives
// pedal 512, macro 513, setlist 514, banklist 515, pedal 516, and so on.
void ItemPool::Fill(int perKind, int firstWordAddress)
{
    int wa = firstWordAddress;
    for (int i = 0; i < perKind; ++i) {
        Add(new ExpressionPedalSetup, wa++, QStringLiteral("Pedal %1").arg(i));
        Add(new MessageGroup, wa++, QStringLiteral("Macro %1").arg(i));
        Add(new SetList, wa++, QStringLiteral("Setlist %1").arg(i));
        Add(new BankList, wa++, QStringLiteral("Banklist %1").arg(i));
    }
}

// Copies only each item's kind, word address and name. Any type other than pedal, macro or setlist
// becomes a BankList.
void ItemPool::AddBlankLike(const ItemPool &other)
{
    for (const auto &item : other.items) {
        SetupItem *blank = nullptr;
        switch (item->GetType()) {
        case ItemExprPedal:
            blank = new ExpressionPedalSetup;
            break;
        case ItemMacro:
            blank = new MessageGroup;
            break;
        case ItemSetlist:
            blank = new SetList;
            break;
        default:
            blank = new BankList;
            break;
        }
        Add(blank, item->GetWordAddress(), item->GetName());
    }
}

QList<SetupItem *> ItemPool::Items() const
{
    QList<SetupItem *> list;
    for (const auto &item : items)
        list << item.get();
    return list;
}

QList<SetupItem *> ItemPool::OfType(ItemType type) const
{
    QList<SetupItem *> list;
    for (const auto &item : items)
        if (item->GetType() == type)
            list << item.get();
    return list;
}

WordAddressMap ItemPool::Map() const
{
    WordAddressMap map;
    for (const auto &item : items)
        map.insert(item->GetWordAddress(), item.get());
    return map;
}

namespace {
// Returns null when the pool has no item of the type, and also in one draw of three when it has
// some, so null references get exercised too.
template <class T> T *Pick(QRandomGenerator &rng, const ItemPool &pool, ItemType type)
{
    const QList<SetupItem *> candidates = pool.OfType(type);
    if (candidates.isEmpty() || rng.bounded(3) == 0)
        return nullptr;
    return static_cast<T *>(candidates.at(rng.bounded(int(candidates.size()))));
}

quint8 Byte(QRandomGenerator &rng)
{
    return quint8(rng.bounded(256));
}
} // namespace

QString RandomLatin1(QRandomGenerator &rng, int maxLength)
{
    QString text;
    const int n = rng.bounded(maxLength + 1);
    for (int i = 0; i < n; ++i)
        text += QChar(char16_t(1 + rng.bounded(255)));
    return text;
}

void RandomBlockSettings(GlobalData &g, QRandomGenerator &rng, const ItemPool &pool)
{
    // Sets each switch field, reached through its member pointer, to 0 or 1.
    for (const auto &s : GlobalData::Switches())
        g.*s.field = rng.bounded(2);
    g.OPERATIONMODE = rng.bounded(256);
    g.SLAVECONTROLLER_TYPE = rng.bounded(4);
    g.DIM_LED_MODE = rng.bounded(4);
    g.TRIGGERNOTEOFFSET = rng.bounded(256);
    g.NR_OF_FCBS = rng.bounded(256);
    // Filters often all-on or all-off, so the marker bits of byte 12 get exercised.
    const int filterKinds[] = {0, 0x3FFFF, 0xFFFF, 0x30000};
    // Half the time one of the four fixed patterns, otherwise any 18-bit value 0..0x3FFFF.
    g.MIDI1OUTFILTER = rng.bounded(2) ? filterKinds[rng.bounded(4)] : rng.bounded(0x40000);
    g.MIDI2OUTFILTER = rng.bounded(2) ? filterKinds[rng.bounded(4)] : rng.bounded(0x40000);
    g.MIDISTART_NUM_TAPS = Byte(rng);
    g.NUM_BEATS_PER_MEASURE = Byte(rng);
    g.MIDICONTROL_CHANNEL = quint8(rng.bounded(16));
    g.KPA_CONTROL_CHANNEL = quint8(rng.bounded(16));
    g.METRONOME_LEDMASK_L = Byte(rng);
    g.METRONOME_LEDMASK_H = Byte(rng);
    g.LED_DIMMING = Byte(rng);
    g.TIPHEEL_DELAY = Byte(rng);
    g.NUM_BANKS = Byte(rng);
    g.GLOBAL_SWITCHES_L = Byte(rng);
    g.GLOBAL_SWITCHES_H = Byte(rng);
    for (quint8 &b : g.pedalBytes)
        b = Byte(rng);
    for (int i = 0; i < GlobalData::ChannelCount; ++i)
        g.Channel(i)->value = quint8(rng.bounded(16));
    // Sets only the first 0..100 variables and leaves the rest unchanged.
    const int variables = rng.bounded(101);
    for (int i = 0; i < variables; ++i)
        g.SetVariableValue(i, Byte(rng));

    // Makes up to 12 attempts. Each attempt that picks a pedal appends it to one of the lists
    // 1..9, and a null pick adds nothing.
    const int entries = rng.bounded(13);
    for (int e = 0; e < entries; ++e)
        if (auto *pedal = Pick<ExpressionPedalSetup>(rng, pool, ItemExprPedal))
            g.DefaultExprList(1 + rng.bounded(9))->append(pedal);
    g.HB_MIDIMSG_MACRO = Pick<MessageGroup>(rng, pool, ItemMacro);
    g.LB_MIDIMSG_MACRO = Pick<MessageGroup>(rng, pool, ItemMacro);
    g.DEFAULT_SETLIST = Pick<SetList>(rng, pool, ItemSetlist);
    g.DEFAULT_BANKLIST = Pick<BankList>(rng, pool, ItemBanklist);

    for (int c = 0; c < GlobalData::CurveCount; ++c) {
        CurveData *curve = g.Curve(c);
        // Draws one of three curve forms: a shape from -1.0 to 1.0 in steps of 0.2 (0 gives -1, 10
        // gives 1); code 17 or 18 with points 0..255; or a full table of floats in [0, 255).
        switch (rng.bounded(3)) {
        case 0:
            curve->SetShape(float(rng.bounded(11)) / 5.0f - 1.0f);
            break;
        case 1:
            curve->FromCode(17 + rng.bounded(2));
            for (int p = 0; p < CurveData::PointCount; ++p)
                curve->SetPointValue(p, rng.bounded(256));
            break;
        default: {
            std::array<float, CurveData::TableSize> table{};
            for (float &v : table)
                v = float(rng.bounded(255.0));
            curve->SetTable(table);
        }
        }
    }
}

void RandomEditorSettings(GlobalData &g, QRandomGenerator &rng, const ItemPool &pool)
{
    g.CONTROLLER_TYPE = rng.bounded(256);
    for (int i = 0; i < GlobalData::ChannelCount; ++i) {
        g.Channel(i)->name = RandomLatin1(rng, 20);
        g.Channel(i)->active = rng.bounded(2);
    }
    const int variables = rng.bounded(101);
    for (int i = 0; i < variables; ++i)
        g.SetVariableName(i, RandomLatin1(rng, 24));
    // Thirteen codes, matching bounded(13) below.
    const int codes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17, 18};
    for (int c = 0; c < GlobalData::CurveCount; ++c)
        g.Curve(c)->FromCode(codes[rng.bounded(13)]);
    for (QString &text : g.freeTexts) {
        text.clear();
        // 0..39 characters, each any UTF-16 code unit except 0.
        const int n = rng.bounded(40);
        for (int i = 0; i < n; ++i)
            text += QChar(char16_t(rng.bounded(1, 0x10000)));
    }
    // About two items in three get a comment of up to 30 characters; the rest get an empty
    // comment.
    for (SetupItem *item : pool.Items())
        item->SetComment(rng.bounded(3) ? RandomLatin1(rng, 30) : QString());
}
