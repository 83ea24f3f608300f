#pragma once

#include "board/account.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace kadrum {

// What the window asks for the account with: why, where the answer is kept, the login to start from.
struct AccountQuestion {
    QString reason;    // what is wrong with account.txt, or the board's refusal
    QString filePath;  // account.txt, in native separators: where the answer is written
    QString login;     // filled in: the file's, or the one the board refused

    bool operator==(const AccountQuestion&) const = default;
};

// The small dialog that asks for the login and password when account.txt cannot be signed in
// with. The password is hidden unless "Показать" is ticked; the button that saves is on only when
// both are filled. It says where the answer goes. Its parts carry object names (accountReason,
// accountLogin, accountPassword, showPasswordBox, accountFileLabel) by which tests find them.
class AccountDialog : public QDialog {
    Q_OBJECT
public:
    explicit AccountDialog(const AccountQuestion& question, QWidget* parent = nullptr);

    Account Entered() const;
    QPushButton* SaveButton() const { return save_; }

private:
    QLineEdit* login_ = nullptr;
    QLineEdit* password_ = nullptr;
    QCheckBox* showPassword_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace kadrum
