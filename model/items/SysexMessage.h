#pragma once

#include "Command.h"

#include <QByteArray>

// A System Exclusive message (command type 18): the bytes between F0 and F7.
class SysexMessage : public Command
{
    Q_OBJECT

public:
    explicit SysexMessage(QObject *parent = nullptr);

    int GetLength() const override { return int(data.size()) + 2; }
    Command *Clone() const override;
    QString GetTextLine(bool pcOffset) const override;
    QString GetDescription(GlobalData *globals) const override;
    QString GetDisplayText(bool pcOffset) const override;
    bool IsCustom() const override { return false; }
    int CodeForType(CommandType t) const override { return t == CmdSysEx ? SysexStartByte : -1; }
    CommandType TypeForCode(quint8 code) const override
    {
        return code == SysexStartByte ? CmdSysEx : CmdUnknown;
    }

    void AppendByte(quint8 byte) { data.append(char(byte)); }
    const QByteArray &GetData() const { return data; }
    void SetData(const QByteArray &bytes) { data = bytes; }
    int DataSize() const { return int(data.size()); }
    // The data byte at index i; 0 outside the data.
    quint8 ByteAt(int i) const;

    // F0, the data bytes, F7.
    QByteArray ToBytes() const;
    // Appends the data bytes to the text, two upper-case hex digits or three decimal digits
    // each, single blanks between them.
    void ToText(QString &text, bool hex) const;
    QString ToHexText() const;
    QString ToDecimalText() const;

    // Reads "F0 .. F7" (or "240 .. 247"); null unless every byte between reads as 0 to 255.
    // A data byte F7 is refused: written into a stream it would end the message early.
    static SysexMessage *FromText(const QString &text, bool hex);
    static SysexMessage *FromHexText(const QString &text) { return FromText(text, true); }
    static SysexMessage *FromDecimalText(const QString &text) { return FromText(text, false); }
    // Whether a data byte is from 0x80 on: a device takes any such byte for a status byte,
    // which ends the message there. Stored setups may hold such bytes all the same.
    bool HoldsStatusByte() const;
    static QString PlaceholderText() { return QStringLiteral("-- SysEx F0...F7"); }

private:
    QByteArray data;
};
