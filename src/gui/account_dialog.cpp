/*
 * Asks for a login and password and hands them back, without storing anything itself. The
 * constructor builds the whole form from the question and does not keep it. Accepting or
 * cancelling only closes the dialog, so the caller checks the result and then reads Entered().
 */
#include "account_dialog.h"

#include "main_window.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kadrum {
namespace {

// The text can be selected with the mouse, so a message or a file path can be copied out of the
// dialog.
QLabel* WrappedLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

AccountDialog::AccountDialog(const AccountQuestion& question, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kWindowTitle + QStringLiteral(" — вход на сайт"));
    auto* reason = WrappedLabel(question.reason, "accountReason", this);
    auto* intro = new QLabel(QStringLiteral("Введите логин и пароль соискателя на сайте Kadrum:"), this);

    login_ = new QLineEdit(question.login, this);
    login_->setObjectName(QStringLiteral("accountLogin"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("accountPassword"));
    password_->setEchoMode(QLineEdit::Password);
    showPassword_ = new QCheckBox(QStringLiteral("Показать"), this);
    showPassword_->setObjectName(QStringLiteral("showPasswordBox"));
    connect(showPassword_, &QCheckBox::toggled, this,
            [this](bool shown) { password_->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(password_, 1);
    passwordRow->addWidget(showPassword_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Логин:"), login_);
    form->addRow(QStringLiteral("Пароль:"), passwordRow);

    auto* file = WrappedLabel(
        QStringLiteral("Логин и пароль будут сохранены в файл %1; его же читает kadrum-cli.").arg(question.filePath),
        "accountFileLabel", this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    // The accept role is what makes the button box emit accepted() for this button. As the default
    // button it also answers Enter, which does nothing while it is disabled.
    save_ = buttons->addButton(QStringLiteral("Сохранить и начать"), QDialogButtonBox::AcceptRole);
    save_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Text is tested as typed, without trimming, so a single space counts as filled.
    const auto fillCheck = [this] { save_->setEnabled(!login_->text().isEmpty() && !password_->text().isEmpty()); };
    connect(login_, &QLineEdit::textChanged, this, fillCheck);
    connect(password_, &QLineEdit::textChanged, this, fillCheck);
    // Sets the state for the start, before any change is signalled: the password begins empty, so
    // saving is off even with a login filled in.
    fillCheck();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(reason);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(file);
    layout->addWidget(buttons);
    setMinimumWidth(460);
    // The login is filled in after a refusal: the password is what to type.
    (question.login.isEmpty() ? login_ : password_)->setFocus();
}

// Reads the fields as they are now, whichever way the dialog was closed.
Account AccountDialog::Entered() const { return {login_->text(), password_->text()}; }

}  // namespace kadrum
