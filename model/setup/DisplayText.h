#pragma once

#include <QByteArray>
#include <QString>

// The module's display knows 96 characters; texts travel as (table index + 32).

// The 96 characters of the display, index 0 = code 32.
const QString &DisplayCharacterTable();
// One display code per character; a character without code becomes 79 ("o"), one beyond
// Latin-1 first becomes "?".
QByteArray EncodeDisplayText(const QString &text);
// One character per code; codes outside 32..127 become "?".
QString DecodeDisplayText(const QByteArray &codes);
