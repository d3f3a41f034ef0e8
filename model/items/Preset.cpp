#include "Preset.h"

#include "ByteReader.h"

#include <cmath>

Preset::Preset(ItemType presetType) : SetupItem(IsPresetType(presetType) ? presetType : ItemPatch)
{
}

Preset::~Preset() = default;

SetupItem *Preset::Clone() const
{
    auto *copy = new Preset(GetType());
    CopyBaseTo(copy);
    copy->SetAttachDelays(attachDelays);
    copy->toggle = toggle;
    return copy;
}

bool Preset::DeserializeContent(const QByteArray &content, QString &error)
{
    error.clear();
    ByteReader in(content);
    toggle = (in.U8() & 0x02) != 0;
    return true;
}

bool Preset::ResolveReferences(const WordAddressMap &, QString &error)
{
    error.clear();
    return true;
}

void Preset::RelinkByName(Setup *) {}

int Preset::GetContentSize() const
{
    return 3;
}

QByteArray Preset::SerializeContent() const
{
    QByteArray out;
    out.append(char(toggle ? 0x02 : 0x00));
    out.append(char(0xFD));
    out.append(char(0xFD));
    return out;
}

void Preset::SetType(int newType)
{
    if (!IsPresetType(unsigned(newType)))
        return;
    SetItemType(ItemType(newType));
    if (newType != ItemPatch)
        toggle = false;
}

void Preset::SetAttachDelays(bool on)
{
    attachDelays = on;
}

QString Preset::DefaultName(int index)
{
    return QStringLiteral("PRESET %1").arg(index + 1, 3, 10, QLatin1Char('0'));
}

void Preset::Reset(int index)
{
    SetName(DefaultName(index));
    SetComment(QString());
    SetType(ItemPatch);
    toggle = false;
}

void Preset::SetDefaultName(int index)
{
    if (GetName().isEmpty())
        SetName(DefaultName(index));
}

void Preset::Assign(const Preset &other)
{
    if (IsPresetType(other.GetType()))
        SetType(other.GetType());
    SetName(other.GetName());
    SetComment(other.GetComment());
    SetAttachDelays(other.attachDelays);
    toggle = other.toggle;
}

QString Preset::ConvertLineForExport(const QString &line)
{
    static const char *const rules[][2] = {
        {"[5]", "Expr.pedal A :"},
        {"[6]", "Expr.pedal B :"},
        {"+  ", "Activate  "},
        {"-  ", "Deactivate"},
    };
    for (const auto &rule : rules) {
        if (line.startsWith(QLatin1String(rule[0]))) {
            QString out = line;
            return out.replace(QLatin1String(rule[0]), QLatin1String(rule[1]));
        }
    }
    return line;
}

QString Preset::ConvertLineForImport(const QString &line)
{
    if (line.contains(QLatin1String(" wait for ")) && line.contains(QLatin1String(" seconds"))) {
        QString duration = line.mid(11);
        duration.remove(QLatin1String(" seconds"));
        bool ok = false;
        const double seconds = duration.toDouble(&ok);
        // A negative wait has no meaning; it stays as written and the reader refuses it.
        if (!ok || seconds < 0 || !std::isfinite(seconds))
            return line;
        // One delay step is 16 ms and the step count is one byte: longer waits are held at
        // the longest the device knows rather than wrapped to a short one.
        const double steps = std::min(std::round(seconds / 0.016), 255.0);
        return QStringLiteral("%1 BLOCK. DELAY %2")
            .arg(line.left(1))
            .arg(int(steps), 3, 10, QLatin1Char('0'));
    }
    static const char *const rules[][2] = {
        {"Expr.pedal A :", "[5]"},
        {"Expr.pedal B :", "[6]"},
        {"Activate  ", "+  "},
        {"Deactivate", "-  "},
    };
    for (const auto &rule : rules) {
        if (line.contains(QLatin1String(rule[0]))) {
            QString out = line;
            return out.replace(QLatin1String(rule[0]), QLatin1String(rule[1]));
        }
    }
    return line;
}
