/*
 * Builds the frameless about dialog. The constructor loads the picture and blanks the text labels.
 * setVersion fills the version line. showModuleInfo hides the title and writes either the
 * connected module's serial number and hardware version, or that no module is connected. The
 * accept button closes the dialog.
 */
#include "AboutBox.h"

#include "AppResources.h"
#include "VersionInfo.h"
#include "ui_AboutBox.h"

AboutBox::AboutBox(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::AboutBox>())
{
    ui->setupUi(this);
    ui->lblPic->setPixmap(
        QPixmap::fromImage(AppResources::image(QStringLiteral(":/resources/about.png"))));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The labels start empty, so text from the form never shows before setVersion or
    // showModuleInfo fills them.
    ui->lblVersion->clear();
    ui->lblTitle->clear();
    ui->lblInfo1->clear();
    ui->lblInfo2->clear();
}

AboutBox::~AboutBox() = default;

void AboutBox::setVersion(const QString &version)
{
    ui->lblVersion->setText(QStringLiteral("version %1").arg(version));
}

void AboutBox::showModuleInfo(const VersionInfo &info)
{
    ui->lblTitle->hide();
    if (info.valid) {
        ui->lblInfo1->setText(QStringLiteral("Connected DH-FCB module :"));
        ui->lblInfo2->setText(QStringLiteral("S/N %1  -  HW version %2.%3")
                                  .arg(info.auxNumber)
                                  .arg(info.aux1)
                                  .arg(info.aux2));
    } else {
        ui->lblInfo1->setText(QStringLiteral("No DH-FCB module connected."));
        ui->lblInfo2->clear();
    }
}

void AboutBox::on_buttonBox_2_accepted()
{
    close();
}
