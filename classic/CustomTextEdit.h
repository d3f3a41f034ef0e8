#pragma once

#include "FCBPreset.h"
#include "FCBSetup.h"
#include "KBEventHandler_txt.h"

#include <QPlainTextEdit>
#include <QPointer>

#include <array>
#include <utility>

class FCBPreset;
class FCBSetup;
class PanelHost;

// The text of the preset grid: one fixed-length line per classic preset, edited cell by
// cell from the keyboard. Edits go into the presets and rewrite only the changed cells;
// positions are found by arithmetic on the fixed line length.
class CustomTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CustomTextEdit(QWidget *parent = nullptr);
    ~CustomTextEdit() override;

    void setMainWindow(PanelHost *window) { host = window; }
    void setGridFont(const QFont &font);
    // Loads the text of the setup (null: the one shown before); the width in pixels it needs.
    int loadGrid(FCBSetup *setup, bool comments, bool pcOffset, bool togglingLayout);
    // Lc (with the line break) and L (without comments) of the current layout.
    std::pair<int, int> lineLengths() const;

    FCBSetup *shownSetup() const { return setup; }
    FCBPreset *currentPresetShown() const { return currentPreset; }
    int currentRow() const { return row; }
    int currentProperty() const { return property; }
    int currentColumn() const { return column; }
    int pendingDigits() const { return digitCount; }
    int charWidthPixels() const { return charWidth; }
    bool isStompLayout() const { return stompLayout; }
    bool isTogglingLayout() const { return togglingLayout; }
    // Forgets the shown setup (its presets are about to go); the text stays until reloaded.
    void releaseSetup();
    // The preset shown on a row, null above 99.
    FCBPreset *presetOfRow(int row) const;

public slots:
    void CharMove(KBEventHandler_txt::Direction direction);
    void BlockMove(KBEventHandler_txt::Direction direction);
    void ValueChange(int step);
    void ValueCopy(int step);
    void ValueClear();
    void PresetMove(int direction);
    void PresetCopy();
    void PresetPaste();
    void DigitEntry(int digit);
    void MouseClick(QPoint position);

private:
    enum MaskKind { Plain, Toggling, StompRow, StompRowToggling, StompboxRow, MaskCount };
    MaskKind maskOf(int row) const;
    // Column of a cell on a row, -1 where the row's line has no such cell.
    int columnOf(int row, int code) const;
    int maskLength(int row) const;
    int lineOfRow(int r) const;
    int blockSize() const { return stompLayout ? 5 : 10; }
    bool applies(int code) const;
    bool editable(int code) const;
    bool editableOn(const FCBPreset *preset, int code) const;
    void nextApplicable();
    void nextEditable();
    void previousEditable();
    void upToEditable();
    void downToEditable();
    void setRow(int r);
    void recomputeColumn();
    void selectCurrentCell();
    void writeCell(int code, const QString &text);
    void redrawProperty();
    void reloadText();
    void changed();

    KBEventHandler_txt *keyHandler;
    PanelHost *host = nullptr;
    // Points into the shown setup; a replaced setup leaves them null, never dangling.
    QPointer<FCBSetup> setup;
    QPointer<FCBPreset> currentPreset;
    QPointer<FCBPreset> copiedPreset;
    bool commentsShown = false;
    bool pcOffset = false;
    bool togglingLayout = false;
    bool stompLayout = false;
    int charWidth = 7;
    int row = 0;
    int property = -1;
    int column = 0;
    int digitCount = 0;
    int firstDigits = 0;
};
