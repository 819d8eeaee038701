#include "app/session/sessioninvitedialog.h"

SessionInviteDialog::SessionInviteDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("SessionInviteDialog");
    setWindowTitle(tr("Invite To Session"));
}
