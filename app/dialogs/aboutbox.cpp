/*
 * Stacks the icon, program name, version and OK button in one column; everything is set in the
 * constructor and stays as built.
 */
#include "app/dialogs/aboutbox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

AboutBox::AboutBox()
    : QDialog(nullptr) {
    setObjectName("AboutBox");
    setWindowTitle(tr("About"));
    setModal(true);
    auto* logo = new QLabel(this);
    // Scaling keeps the picture's proportions inside 96 x 96, so a 256 x 128 source would come out
    // 96 x 48.
    logo->setPixmap(QPixmap(":/Resources/appIcon.png")
                        .scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignCenter);
    auto* name = new QLabel("Mirelo Player", this);
    QFont big = name->font();
    big.setBold(true);
    // Relative to the label's own font: 10 points become 15.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel("v1.0.5", this);
    version->setAlignment(Qt::AlignCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(logo);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(buttons);
    setMinimumWidth(300);
}
