/*
 * Keeps a group's ordered preset references and converts them to and from content bytes and text.
 * Both readers create only placeholders, by word address or by name; ResolveReferences or
 * RelinkByName must run afterwards to replace them with the setup's presets. Writing caps the list
 * at 255 entries and writes each one as a big-endian word address after a flags byte, 0xFF and the
 * count.
 */
#include "PresetGroup.h"

#include "ByteReader.h"
#include "Preset.h"
#include "Setup.h"

PresetGroup::PresetGroup(ItemType groupType)
    : SetupItem(IsPresetGroupType(groupType) ? groupType : ItemPatchgroup)
{}

PresetGroup::~PresetGroup()
{
    ClearPresets();
}

void PresetGroup::ClearPresets()
{
    // Each entry goes through DropPlaceholder before the list is emptied.
    for (Preset *preset : std::as_const(presets))
        DropPlaceholder(preset);
    presets.clear();
}

SetupItem *PresetGroup::Clone() const
{
    auto *copy = new PresetGroup(GetType());
    CopyBaseTo(copy);
    copy->linearScroll = linearScroll;
    copy->resetOnSelect = resetOnSelect;
    copy->presets.reserve(presets.size());
    for (Preset *preset : presets)
        copy->presets.append(CopyReference(preset));
    return copy;
}

bool PresetGroup::DeserializeContent(const QByteArray &content, QString &error)
{
    error.clear();
    ClearPresets();
    // Empty content gives an empty group with both flags off.
    if (content.isEmpty()) {
        linearScroll = false;
        resetOnSelect = false;
        return true;
    }
    ByteReader in(content);
    int count = 0;
    // A first byte of 0xFF marks the older form; it carries no flags, so the current ones are
    // kept.
    if (in.Peek() == 0xFF) {
        // Older form without a flags byte: FF, count, word addresses.
        in.Skip(1);
        if (in.AtEnd())
            return true;
        count = in.U8();
    } else {
        const quint8 flags = in.U8();
        linearScroll = (flags & 0x01) != 0;
        resetOnSelect = (flags & 0x02) != 0;
        // A flags byte without the 0xFF and the count gives an empty group.
        if (content.size() < 3)
            return true;
        in.Skip(1);
        count = in.U8();
    }
    // Bounded by the 2-byte entries really present. E.g. 01 FF 02 00 10 00 20 gives linear scroll
    // and presets at word addresses 0x0010 and 0x0020.
    count = in.BoundedCount(count, 2);
    presets.reserve(count);
    for (int i = 0; i < count; ++i)
        presets.append(MakePlaceholder<Preset>(in.U16BE(), ItemPatch));
    return true;
}

bool PresetGroup::ResolveReferences(const WordAddressMap &map, QString &error)
{
    error.clear();
    for (Preset *&preset : presets)
        ResolveReference(preset, map);
    // Entries that resolving left null are dropped here.
    presets.removeAll(nullptr);
    return true;
}

void PresetGroup::RelinkByName(Setup *target)
{
    if (!target)
        return;
    for (Preset *&preset : presets)
        target->ResolveOrAddPreset(preset);
}

int PresetGroup::WrittenCount() const
{
    // The count is one byte, so presets after the 255th are not written.
    return std::min(int(presets.size()), MaxWrittenPresets);
}

int PresetGroup::GetContentSize() const
{
    return 3 + 2 * WrittenCount();
}

QByteArray PresetGroup::SerializeContent() const
{
    const int count = WrittenCount();
    QByteArray out;
    out.reserve(3 + 2 * count);
    out.append(char((linearScroll ? 0x01 : 0) | (resetOnSelect ? 0x02 : 0)));
    out.append(char(0xFF));
    out.append(char(count));
    for (int i = 0; i < count; ++i) {
        // A null entry is written as word address 0.
        const int wa = presets.at(i) ? presets.at(i)->GetWordAddress() : 0;
        out.append(char((wa >> 8) & 0xFF));
        out.append(char(wa & 0xFF));
    }
    return out;
}

void PresetGroup::Export(QString &text) const
{
    text += GetType() == ItemTriggergroup ? QStringLiteral("* TRIGGERGROUP : ")
                                          : QStringLiteral("* PATCHGROUP : ");
    text += GetName() + QLatin1Char('\n');
    text += QStringLiteral(";-------------------------------\n");
    text += linearScroll ? QStringLiteral("Scroll behavior : Linear\n")
                         : QStringLiteral("Scroll behavior : Circular\n");
    text += resetOnSelect ? QStringLiteral("Listindex reset : Reset on select\n")
                          : QStringLiteral("Listindex reset : Never select\n");
    // One preset name per line, which Import reads back as a named placeholder; null entries are
    // skipped.
    for (const Preset *preset : presets) {
        if (preset)
            text += preset->GetName() + QLatin1Char('\n');
    }
}

bool PresetGroup::Import(const QString &line, QString &error)
{
    error.clear();
    if (line.startsWith(QLatin1String("Scroll behavior : ")))
        linearScroll = line == QLatin1String("Scroll behavior : Linear");
    else if (line.startsWith(QLatin1String("Listindex reset : ")))
        resetOnSelect = line == QLatin1String("Listindex reset : Reset on select");
    else
        presets.append(MakeNamedPlaceholder<Preset>(line.trimmed(), ItemPatch));
    return true;
}
