#include "TfrmStatus.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

using namespace shared;

namespace {

struct Program {
    const char* name;
    StatusStyle (*style)();
    const char* caption;
    QSize size;
    const char* title;     // empty: no title line
    const char* prefix;
    bool createdAtStart;
};

const Program programs[] = {
    {"storelink", &StatusStyle::storelink, "Mensagem de Comunicação com WebService...", {727, 55}, "Aguarde...", "", false},
    {"salesdesk", &StatusStyle::salesdesk, "Mensagem de comunicação com WebService...", {616, 59}, "Status do sistema", "", true},
    {"catalogfix", &StatusStyle::catalogfix, "Status", {494, 65}, "", " ", true},
    {"fiscalbay", &StatusStyle::fiscalbay, "Mensagem de Comunicação com WebService...", {610, 55}, "Aguarde...", "", true},
};

TEST(StatusWindow, EachProgramShowsItsWindowOnceAndReplacesTheText)
{
    for (const Program& p : programs) {
        SCOPED_TRACE(p.name);
        StatusWindow status(p.style());
        status.status("Enviando produtos...");
        TfrmStatus* window = status.frmStatus();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(p.caption));
        EXPECT_EQ(window->size(), p.size);
        EXPECT_EQ(window->lblStatus->text(), QString::fromUtf8(p.prefix) + "Enviando produtos...");
        EXPECT_EQ(window->lbl1 ? window->lbl1->text() : QString(), QString::fromUtf8(p.title));
        EXPECT_EQ(window->windowFlags().testFlag(Qt::WindowCloseButtonHint), false);

        status.status("Enviando clientes...");
        EXPECT_EQ(status.frmStatus(), window);
        EXPECT_EQ(window->lblStatus->text(), QString::fromUtf8(p.prefix) + "Enviando clientes...");

        status.status("");
        EXPECT_EQ(status.frmStatus(), window);
        EXPECT_FALSE(window->isVisible());

        status.status("De novo");
        EXPECT_TRUE(window->isVisible());
    }
}

TEST(StatusWindow, EmptyTextBeforeAnyOtherOnlyHides)
{
    for (const Program& p : programs) {
        SCOPED_TRACE(p.name);
        StatusWindow status(p.style());
        status.status("");
        if (p.createdAtStart) {
            ASSERT_NE(status.frmStatus(), nullptr);
            EXPECT_FALSE(status.frmStatus()->isVisible());
        } else {
            EXPECT_EQ(status.frmStatus(), nullptr);
        }
    }
}

TEST(StatusWindow, PendingEventsRunBeforeTheCallerGoesOn)
{
    StatusWindow status(StatusStyle::salesdesk());
    bool handled = false;
    QTimer::singleShot(0, [&] { handled = true; });
    status.status("Buscando pedidos...");
    EXPECT_TRUE(handled);
}

TEST(StatusWindow, CatalogfixTextStretchesWithTheWindow)
{
    StatusWindow status(StatusStyle::catalogfix());
    status.status("Corrigindo");
    TfrmStatus* window = status.frmStatus();
    EXPECT_EQ(window->lblStatus->width(), 472);
    window->resize(700, 65);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->lblStatus->width(), 678);
}

TEST(StatusWindow, IsCentredOnTheMainFormAndStaysWithIt)
{
    QWidget mainForm;
    mainForm.setGeometry(100, 100, 1000, 600);
    mainForm.show();
    {
        StatusWindow status(StatusStyle::fiscalbay(), &mainForm);
        status.status("Gerando arquivo...");
        const QRect shown = status.frmStatus()->frameGeometry();
        EXPECT_LE((shown.center() - mainForm.frameGeometry().center()).manhattanLength(), 4);
        EXPECT_EQ(status.frmStatus()->parentWidget(), &mainForm);
    }
    // The status object going away takes its window along and leaves the
    // main form alone.
    EXPECT_TRUE(mainForm.findChildren<TfrmStatus*>().isEmpty());
}

// storelink's narrow windows (restaurant and VEXA online modes) are
// narrower than its status window: centred over one at the screen's left
// edge, the status window keeps to the screen instead of starting left of it.
TEST(StatusWindow, OverANarrowFormAtTheScreensEdgeStaysOnTheScreen)
{
    QWidget mainForm;
    mainForm.setGeometry(0, 0, 522, 543);
    mainForm.show();
    StatusWindow status(StatusStyle::storelink(), &mainForm);
    status.status("Importando...");
    const QRect screen = status.frmStatus()->screen()->availableGeometry();
    const QRect shown = status.frmStatus()->frameGeometry();
    ASSERT_LT(shown.width(), screen.width());
    EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    EXPECT_LE(std::abs(shown.center().y() - mainForm.frameGeometry().center().y()), 2);
}

}  // namespace
