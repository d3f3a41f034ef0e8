// Writing, reading and relinking the items of a full-sized setup.
#include "Bank.h"
#include "CustomMessage.h"
#include "ItemRecord.h"
#include "MidiMessage.h"
#include "Preset.h"
#include "PresetGroup.h"
#include "Setup.h"
#include "Song.h"

#include <QtTest>

namespace {
// Bank b takes presets b*10..b*10+9, so the 100 banks use presets 0..999; presets 1000..1009 sit
// in no bank.
constexpr int kPresets = 1010;
constexpr int kBanks = 100;

// 1010 presets of four commands, 100 banks of ten switches, 100 songs.
struct BigSetup
{
    QList<SetupItem *> items;
    BigSetup()
    {
        QList<Preset *> presets;
        for (int i = 0; i < kPresets; ++i) {
            // Every fifth preset is a stompbox: i = 4, 9, 14, and so on.
            auto *preset = new Preset(i % 5 == 4 ? ItemStompbox : ItemPatch);
            preset->SetAddress(FixedPresetBase + i);
            preset->SetName(Preset::DefaultName(i));
            preset->GetFirstStream()
                << new MidiMessage(0xC0, quint8(i % 128), 0) << new MidiMessage(0xB0, 7, 100);
            preset->GetSecondStream() << new MidiMessage(0xB0, 7, 0);
            // From preset 1 on, each preset's first stream activates the preset before it, so
            // there are 1009 references between presets to write and resolve.
            if (i > 0) {
                auto *activate = new CustomMessage(CmdActivateEffect);
                activate->SetItem(presets.at(i - 1));
                activate->SetParam3(1);
                preset->GetFirstStream() << activate;
            }
            presets << preset;
            items << preset;
        }
        for (int b = 0; b < kBanks; ++b) {
            auto *bank = new Bank;
            bank->SetAddress(0x5000 + b);
            bank->SetName(QStringLiteral("BANK %1").arg(b));
            for (int s = 0; s < 10; ++s)
                bank->GetSwitchMap().insert(s, presets.at(b * 10 + s));
            bank->SetDefaultPreset(presets.at(b * 10));
            items << bank;
            auto *song = new Song;
            song->SetAddress(0x4000 + b);
            song->SetName(QStringLiteral("SONG %1").arg(b));
            song->SetBank(bank);
            song->SetHasLyrics(true);
            song->SetVerse(0, QString(80, QLatin1Char('L')));
            items << song;
        }
    }
    // Deletes in the reverse of creation order, so each song goes before the bank it names and
    // each bank before its presets.
    ~BigSetup()
    {
        for (int i = int(items.size()) - 1; i >= 0; --i)
            delete items.at(i);
    }
};

// The first pass places items from byte 2048 (word 512), each after the size of the one before: if
// the first is 40 bytes, the second starts at byte 2088, word 522. Every address is set before any
// item is serialized.
QByteArray Write(const QList<SetupItem *> &items)
{
    int offset = 2048;
    for (SetupItem *item : items) {
        item->SetWordAddress(offset / 4);
        offset += item->GetSize(false);
    }
    QByteArray block;
    for (SetupItem *item : items)
        block += item->Serialize(false);
    return block;
}

// Any type code other than bank or song is built as a preset of that type.
SetupItem *NewItem(int type)
{
    switch (type) {
    case ItemBank:
        return new Bank;
    case ItemSong:
        return new Song;
    default:
        return new Preset(ItemType(type));
    }
}
} // namespace

class BenchItems : public QObject
{
    Q_OBJECT

private slots:
    void writeBlock();
    void readAndResolveBlock();
    void exportAndRelinkBanks();
};

// Only Write is timed; building the setup is done once before the benchmark loop.
void BenchItems::writeBlock()
{
    BigSetup setup;
    QByteArray block;
    QBENCHMARK
    {
        block = Write(setup.items);
    }
}

void BenchItems::readAndResolveBlock()
{
    BigSetup setup;
    const QByteArray block = Write(setup.items);
    QBENCHMARK
    {
        QList<SetupItem *> read;
        WordAddressMap map;
        QString error;
        for (int p = 0; p < block.size();) {
            ItemRecord record;
            if (!ItemRecord::Read(block, p, record, error))
                QFAIL(qPrintable(error));
            // The item type is taken from the high four bits of the type flag.
            SetupItem *item = NewItem(record.typeFlag >> 4);
            // Adding the same 2048-byte base Write used gives each item the word address it was
            // written with, so the map keys match the stored references.
            item->SetWordAddress((2048 + record.start) / 4);
            item->DeserializeContent(record.content, error);
            map.insert(item->GetWordAddress(), item);
            read << item;
            // Each record gives the offset of the next one; the loop ends once that offset reaches
            // the block's size.
            p = record.next;
        }
        for (SetupItem *item : std::as_const(read))
            item->ResolveReferences(map, error);
        for (int i = int(read.size()) - 1; i >= 0; --i)
            delete read.at(i);
    }
}

// The banks are exported once outside the benchmark; only the import and the relink are timed.
void BenchItems::exportAndRelinkBanks()
{
    BigSetup big;
    QStringList blocks;
    for (SetupItem *item : std::as_const(big.items)) {
        if (auto *bank = qobject_cast<Bank *>(item)) {
            QString text;
            bank->Export(text);
            blocks << text;
        }
    }
    QBENCHMARK
    {
        Setup setup;
        for (SetupItem *item : std::as_const(big.items)) {
            // Only preset-type items are put into the setup's lists, the ones a relink by name can
            // find.
            if (IsPresetType(item->GetType()))
                setup.ListForType(item->GetType())->append(item);
        }
        QList<Bank *> banks;
        QString error;
        for (const QString &text : std::as_const(blocks)) {
            auto *bank = new Bank;
            const QStringList lines = text.split(QLatin1Char('\n'));
            for (int i = 1; i < lines.size(); ++i) {
                if (!lines.at(i).isEmpty())
                    bank->Import(lines.at(i), error);
            }
            banks << bank;
        }
        for (Bank *bank : std::as_const(banks))
            bank->RelinkByName(&setup);
        qDeleteAll(banks);
    }
}

// Runs the benchmark slots without a GUI application.
QTEST_GUILESS_MAIN(BenchItems)
#include "bench_items.moc"
