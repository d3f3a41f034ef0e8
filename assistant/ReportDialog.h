#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class ReportDialog;
}

// A read-only report in a text browser, closed with OK. Nothing opens it yet.
class ReportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReportDialog(QWidget *parent = nullptr);
    ~ReportDialog() override;

private:
    std::unique_ptr<Ui::ReportDialog> ui;
};
