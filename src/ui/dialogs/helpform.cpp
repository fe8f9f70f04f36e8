/*
 * Wraps a text browser, whose current source is the one record of which page is open. ShowPage, a
 * followed link and the two arrows all change that source, and its change signal updates the
 * window title. The browser's history signals switch the arrows on and off, so no history is kept
 * here.
 */
#include "ui/dialogs/helpform.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const HelpTitle = "Справка";

QToolButton* NewArrow(Qt::ArrowType arrow, const QString& caption, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setToolTip(caption);
  button->setAccessibleName(caption);
  // There is no history at first; the browser's backwardAvailable and forwardAvailable signals
  // enable the arrows later.
  button->setEnabled(false);
  return button;
}

}  // namespace

// Qt::Window makes this an ordinary window instead of the dialog type QDialog would take by
// default.
THelpForm::THelpForm(QWidget* parent) : QDialog(parent, Qt::Window) {
  setObjectName("FormHelp");
  setWindowTitle(HelpTitle);
  resize(640, 520);
  btnBack = NewArrow(Qt::LeftArrow, "Назад", this);
  btnForward = NewArrow(Qt::RightArrow, "Вперед", this);
  tbPage = new QTextBrowser(this);
  tbPage->setObjectName("tbPage");
  tbPage->setAccessibleName("Страница справки");
  // Pages link to each other; anything else is for the browser.
  tbPage->setOpenExternalLinks(true);
  lblBrowser = new QLabel("<a href=\"page\">Открыть страницу в браузере</a>", this);
  lblBrowser->setObjectName("lblBrowser");
  lblBrowser->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // The "page" in the link is only there to make it clickable; the address is looked up at the
  // click, so it is the page then shown.
  connect(lblBrowser, &QLabel::linkActivated, this, [this] { QDesktopServices::openUrl(Page()); });
  connect(btnBack, &QToolButton::clicked, tbPage, &QTextBrowser::backward);
  connect(btnForward, &QToolButton::clicked, tbPage, &QTextBrowser::forward);
  connect(tbPage, &QTextBrowser::backwardAvailable, btnBack, &QWidget::setEnabled);
  connect(tbPage, &QTextBrowser::forwardAvailable, btnForward, &QWidget::setEnabled);
  connect(tbPage, &QTextBrowser::sourceChanged, this, &THelpForm::PageChanged);

  auto* top = new QHBoxLayout;
  top->addWidget(btnBack);
  top->addWidget(btnForward);
  top->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(tbPage, 1);
  layout->addWidget(lblBrowser);
}

void THelpForm::ShowPage(const QUrl& page) {
  tbPage->setSource(page);
  // Showing does nothing for a window that is already visible, so raising and activating bring it
  // forward when it lies behind another.
  show();
  raise();
  activateWindow();
}

QUrl THelpForm::Page() const { return tbPage->source(); }

void THelpForm::PageChanged() {
  const QString title = tbPage->documentTitle();
  // A page titled "X" gives "Справка - X". HelpTitle must become a QString first, as two plain C
  // strings cannot be added.
  setWindowTitle(title.isEmpty() ? QString(HelpTitle) : QString(HelpTitle) + " - " + title);
}
