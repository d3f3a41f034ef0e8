/*
 * Builds the HTML pages of a setup overview from the setup's global data, its expression-pedal
 * list and its fixed presets. Pages dispatches by kind to General, which returns a single page, or
 * to Banks, which calls BankPage once for each bank that FixedPresetBanks reports. The helpers in
 * the anonymous namespace format a true/false table row, a comma-joined list of pedal names and a
 * bulleted list of a stream's commands, and each one escapes the user or command text it inserts.
 * Nothing is cached, so every call reads the setup as it is at that moment.
 */
#include "SetupOverview.h"

#include "Command.h"
#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "Preset.h"
#include "Setup.h"

namespace {
QString TrueFalse(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// Builds one two-cell table row. The label goes in unescaped, so it has to be plain literal text,
// as every call below passes.
QString Row(const char *label, bool on)
{
    return QStringLiteral("<TR><TD>") + QLatin1String(label) +
           QStringLiteral("</TD><TD> : %1</TD></TR>").arg(TrueFalse(on));
}

// Joins the names of the pedals in list with ", " and escapes the joined text once. A null list,
// or null entries in it, add nothing, so an input with no linked pedal shows an empty cell.
QString PedalNames(const QList<ExpressionPedalSetup *> *list)
{
    QStringList names;
    if (list) {
        for (const ExpressionPedalSetup *pedal : *list) {
            if (pedal)
                names.append(pedal->GetName());
        }
    }
    return names.join(QStringLiteral(", ")).toHtmlEscaped();
}

// Appends the stream as an unordered list with one item per non-null command, using the text
// GetDisplayText gives for pcOffset. An empty stream still adds an empty list.
void AppendStream(QString &page, const MessageStream &stream, bool pcOffset)
{
    page += QStringLiteral("<UL>");
    for (const Command *command : stream) {
        if (command)
            page += QStringLiteral("<LI>%1</LI>")
                        .arg(command->GetDisplayText(pcOffset).toHtmlEscaped());
    }
    page += QStringLiteral("</UL>");
}
} // namespace

QStringList SetupOverview::Pages(bool pcOffset, int kind) const
{
    if (kind == 0)
        return General();
    if (kind == 1)
        return Banks(pcOffset);
    // Any kind other than 0 or 1 yields an empty list, not one empty page.
    return {};
}

QStringList SetupOverview::General() const
{
    // globalData is dereferenced without a check, so the setup must hold global data.
    const GlobalData &global = *setup.globalData;
    QString page = QStringLiteral("<p><font size=+2><B>DH-FCB Setup overview</B></font></p>"
                                  "<BR><p><B>Global Configuration </B><BR><TABLE>");
    page += QStringLiteral("<TR><TD>Mode of operation  </TD><TD> : %1</TD></TR>")
                .arg(GlobalData::OperationModeName(global.OPERATIONMODE));
    // The bank count is shown only in RegularMode.
    if (global.OPERATIONMODE == RegularMode)
        page += QStringLiteral("<TR><TD>Number of banks  </TD><TD> : %1</TD></TR>")
                    .arg(global.NUM_BANKS);
    page += QStringLiteral("</TABLE><BR><TABLE>");

    // Switches are numbered from 1 on the page, so switch index 0 is listed as 1. The row and the
    // table break after it appear only when at least one switch is global.
    QStringList switches;
    for (int sw = 0; sw < 10; ++sw) {
        if (global.IsGlobalSwitch(sw))
            switches.append(QString::number(sw + 1));
    }
    if (!switches.isEmpty())
        page += QStringLiteral("<TR><TD>Global switches  </TD><TD>%1</TD></TR></TABLE><BR><TABLE>")
                    .arg(switches.join(QLatin1Char(',')));

    page += Row("Send generated MIDI messages to the MIDI port", global.MSG_TO_MIDIOUT);
    page += Row("Send generated MIDI messages to the USB port", global.MSG_TO_USB);
    page += Row("Send incoming MIDI messages to the MIDI port", global.MIDIIN_TO_MIDIOUT);
    page += Row("Send incoming MIDI messages to the USB port", global.MIDIIN_TO_USB);
    page += Row("Avoid sending the same ProgChange message twice  ", global.BLOCK_PC_RESEND);
    page += QStringLiteral("</TABLE></p><BR><p><B>Expression pedal setups</B><BR>");

    // ListForType is dereferenced without a check, and every item in the list is cast to
    // ExpressionPedalSetup.
    const ItemList &pedals = *setup.ListForType(ItemExprPedal);
    if (!pedals.isEmpty()) {
        page += QStringLiteral("<TABLE>");
        for (const SetupItem *item : pedals) {
            const auto *pedal = static_cast<const ExpressionPedalSetup *>(item);
            // Numbers are zero-padded to fixed widths: channel 0 shows as 01 and controller 7 as
            // 007.
            page += QStringLiteral(
                        "<TR><TD>%5</TD><TD> :  Channel %1 CC Number %2 Range %3-%4</TD></TR>")
                        .arg(pedal->GetChannel() + 1, 2, 10, QLatin1Char('0'))
                        .arg(pedal->GetController(), 3, 10, QLatin1Char('0'))
                        .arg(pedal->GetRangeMin(), 3, 10, QLatin1Char('0'))
                        .arg(pedal->GetRangeMax(), 3, 10, QLatin1Char('0'))
                        // Last, so that a "%" in the name is never taken for a marker.
                        .arg(pedal->GetName().toHtmlEscaped());
        }
        page += QStringLiteral("</TABLE><TABLE><BR>");
        // Inputs 5 and 6 of DefaultExprList fill the pedal A and pedal B rows.
        page += QStringLiteral("<TR><TD>Expression pedal setup linked to Expr.Pedal A : "
                               "</TD><TD>%1</TD></TR>")
                    .arg(PedalNames(global.DefaultExprList(5)));
        page += QStringLiteral("<TR><TD>Expression pedal setup linked to Expr.Pedal B : "
                               "</TD><TD>%1</TD></TR>")
                    .arg(PedalNames(global.DefaultExprList(6)));
    }
    page += QStringLiteral("</TABLE></p>");
    return {page};
}

QString SetupOverview::BankPage(int bank, bool pcOffset) const
{
    // Banks are shown from 1 and padded to two digits, so bank 0 is headed BANK 01.
    QString page =
        QStringLiteral("<B><U>BANK %1</U></B><BR><BR>").arg(bank + 1, 2, 10, QLatin1Char('0'));
    for (int sw = 0; sw < Setup::FixedPresetsPerBank; ++sw) {
        // The slot is the bank times FixedPresetsPerBank plus the switch. If FixedPresetsPerBank
        // is 10, bank 2 switch 3 reads slot 23. Slots without a preset are skipped.
        const Preset *preset = setup.FixedPreset(bank * Setup::FixedPresetsPerBank + sw);
        if (!preset)
            continue;
        page += QStringLiteral("<U>%1. %2 %3</U><BR><BR>")
                    .arg(sw + 1, 2, 10, QLatin1Char('0'))
                    .arg(preset->TypeDisplayName(), preset->GetName().toHtmlEscaped());
        if (!preset->GetComment().isEmpty())
            page += QStringLiteral("%1<BR><BR>").arg(preset->GetComment().toHtmlEscaped());
        // The stream headings are written only when the second stream has commands. Both streams'
        // lists are always appended, even when they are empty.
        const bool second = !preset->GetSecondStream().isEmpty();
        if (second)
            page += QStringLiteral("First message stream :");
        AppendStream(page, preset->GetFirstStream(), pcOffset);
        if (second)
            page += QStringLiteral("Second message stream :");
        AppendStream(page, preset->GetSecondStream(), pcOffset);
    }
    return page;
}

QStringList SetupOverview::Banks(bool pcOffset) const
{
    // Never past the last fixed preset, whatever NUM_BANKS says.
    const int banks = setup.globalData->FixedPresetBanks();
    // When no bank is in use, Banks still returns one empty page, so a caller always gets at least
    // one page.
    if (banks == 0)
        return {QString()};
    QStringList pages;
    pages.reserve(banks);
    for (int bank = 0; bank < banks; ++bank)
        pages.append(BankPage(bank, pcOffset));
    return pages;
}
