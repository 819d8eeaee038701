#include "app/dialogs/gotodialog.h"

#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

GotoDialog::GotoDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("GotoDialog");
    setWindowTitle(tr("Go To"));
    range = new QLabel(this);
    edit = new QLineEdit(this);
    edit->setPlaceholderText(tr("Frame or hh:mm:ss:ff"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* goButton = buttons->addButton(tr("Go"), QDialogButtonBox::ActionRole);
    goButton->setDefault(true);
    connect(goButton, &QPushButton::clicked, this, [this] { go(); });
    connect(edit, &QLineEdit::returnPressed, this, [this] { go(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Go to position"), this));
    layout->addWidget(edit);
    layout->addWidget(range);
    layout->addWidget(buttons);
    setMinimumWidth(300);
}

int GotoDialog::FrameFromText(const QString& text, double fps, int firstFrame) {
    const QStringList parts = text.trimmed().split(':');
    bool ok = true;
    if (parts.size() == 1) {
        const int frame = parts[0].toInt(&ok);
        return ok ? frame - firstFrame : -1;
    }
    if (parts.size() != 4 || fps <= 0.0) {
        return -1;
    }
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        values[i] = parts[i].toInt(&ok);
        if (!ok || values[i] < 0) {
            return -1;
        }
    }
    const int perSecond = static_cast<int>(std::lround(fps));
    return ((values[0] * 60 + values[1]) * 60 + values[2]) * perSecond + values[3];
}

bool GotoDialog::go() {
    MediaController* media = GetMediaController();
    const int frame = FrameFromText(edit->text(), media->GetTargetFramesPerSecond(),
                                    GetApplicationState()->GetFrameCountFirstFrame());
    const int count = media->GetNumberOfFrames();
    if (frame < 0 || (count > 0 && frame >= count)) {
        edit->selectAll();
        return false;
    }
    media->SendSetPlayState(0.0, frame, true);
    return true;
}

void GotoDialog::UpdateUI() {
    const int first = GetApplicationState()->GetFrameCountFirstFrame();
    const int count = GetMediaController()->GetNumberOfFrames();
    range->setText(count > 0 ? tr("Frames %1 to %2").arg(first).arg(first + count - 1)
                             : tr("No media loaded"));
}

void GotoDialog::showEvent(QShowEvent* event) {
    // The media may have changed since the last refresh (the one at start-up had none).
    UpdateUI();
    QDialog::showEvent(event);
}
