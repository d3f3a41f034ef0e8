#pragma once

#include <QDialog>
#include <memory>

class VersionInfo;

namespace Ui {
class AboutBox;
}

// Frameless picture box with the program version.
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit AboutBox(QWidget *parent = nullptr);
    ~AboutBox() override;

    // Shows "version <text>".
    void setVersion(const QString &version);
    // What the last version reply told about a connected module: its serial number and
    // hardware version, or that none is connected.
    void showModuleInfo(const VersionInfo &info);

private slots:
    void on_buttonBox_2_accepted();

private:
    std::unique_ptr<Ui::AboutBox> ui;
};
