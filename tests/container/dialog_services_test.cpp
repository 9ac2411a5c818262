// The containers' dialog services on their own, the widget container's and the Qt Quick one's
// alike: a form's load, showings and unload, its default and cancel buttons, what it refuses, and
// the message box, all driven through the modal observer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/qt/form_window.h"
#include "host/qt/qt_dialog_services.h"
#if BROOKVALE_QUICK
#include <QQmlEngine>
#include <QQuickWindow>

#include "host/quick/quick_dialog_services.h"
#endif
#include "error_of.h"
#include "platform/automation_error.h"

namespace bv::test {
namespace {

// One container's services, and how a test takes the focus off every part of its open dialog.
struct Container {
    virtual ~Container() = default;
    virtual DialogServices& dialogs() = 0;
    virtual void clearFocus() = 0;
};

struct WidgetContainer : Container {
    DialogServices& dialogs() override { return QtDialogServices::forWindow(window); }
    void clearFocus() override
    {
        if (QWidget* focus = QApplication::activeModalWidget()->focusWidget()) focus->clearFocus();
    }
    FormWindow window;
};

#if BROOKVALE_QUICK
struct QuickContainer : Container {
    DialogServices& dialogs() override { return services; }
    void clearFocus() override
    {
        if (auto* window = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow())) {
            if (QQuickItem* focus = window->activeFocusItem()) focus->setFocus(false);
        }
    }
    QQmlEngine engine;
    QuickDialogServices services{engine, nullptr};
};
#endif

using ContainerMaker = std::unique_ptr<Container> (*)();

class DialogServicesTest : public ::testing::TestWithParam<ContainerMaker> {
protected:
    // Every showing goes to `drive`, and is closed afterwards whatever `drive` did.
    void Observe(std::function<void(ModalDriver&)> drive)
    {
        dialogs.SetModalObserver([drive = std::move(drive)](ModalDriver& dialog) {
            drive(dialog);
            dialog.Close();
        });
    }

    std::unique_ptr<Container> container = GetParam()();
    DialogServices& dialogs = container->dialogs();
};

INSTANTIATE_TEST_SUITE_P(Widgets, DialogServicesTest,
                         ::testing::Values(+[]() -> std::unique_ptr<Container> { return std::make_unique<WidgetContainer>(); }));
#if BROOKVALE_QUICK
INSTANTIATE_TEST_SUITE_P(QtQuick, DialogServicesTest,
                         ::testing::Values(+[]() -> std::unique_ptr<Container> { return std::make_unique<QuickContainer>(); }));
#endif

TEST(QtDialogServices, EachWindowHasServicesOfItsOwn)
{
    FormWindow window;
    FormWindow other;
    DialogServices& dialogs = QtDialogServices::forWindow(window);
    EXPECT_EQ(&QtDialogServices::forWindow(window), &dialogs);
    EXPECT_NE(&QtDialogServices::forWindow(other), &dialogs);
}

TEST_P(DialogServicesTest, LoadsOnceShowsUntilClosedAndNeverAfterUnload)
{
    auto form = dialogs.CreateDialog("frmTest");
    int loads = 0;
    form->onLoad = [&] {
        ++loads;
        form->SetCaption("Loaded");
    };
    std::vector<std::string> seen;
    Observe([&](ModalDriver& dialog) {
        seen.push_back(dialog.Name() + " " + dialog.Caption() + (form->IsShown() ? " shown" : " hidden"));
    });
    form->ShowModal();
    EXPECT_FALSE(form->IsShown());
    form->ShowModal();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"frmTest Loaded shown", "frmTest Loaded shown"}));

    form->Unload();
    EXPECT_EQ(ErrorOf([&] { form->ShowModal(); }), kErrInvalidCall);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_P(DialogServicesTest, EscPressesOnlyTheCancelButtonAndEnterTheDefault)
{
    auto form = dialogs.CreateDialog("frmButtons");
    form->SetClientSize(200, 100);
    PushButton& first = form->AddPushButton("cmdFirst", 8, 8, 80, 24, "First");
    PushButton& second = form->AddPushButton("cmdSecond", 8, 40, 80, 24, "Second");
    form->AddLabel("lblNote", 100, 8, 90, 40, "A note");
    std::vector<std::string> clicks;
    first.onClick = [&] { clicks.push_back("first"); };
    second.onClick = [&] {
        clicks.push_back("second");
        form->Close();
    };

    struct Row {
        const char* name;
        std::function<void()> arrange;
        const char* key;
        std::vector<std::string> clicks;
        bool isOpen;
    };
    const auto clearFocus = [this] { container->clearFocus(); };
    const Row rows[] = {
        {"no cancel button: Esc does nothing", [] {}, "Esc", {}, true},
        {"the cancel made last is the one", [&] { first.SetCancel(true); second.SetCancel(true); }, "Esc",
         {"second"}, false},
        {"Enter presses the default", [&] { first.SetDefault(true); clearFocus(); }, "Enter", {"first"}, true},
        {"Enter presses the focused button", [&] { second.SetFocus(); }, "Enter", {"second"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clicks.clear();
        bool isOpen = false;
        Observe([&](ModalDriver& dialog) {
            row.arrange();
            EXPECT_TRUE(dialog.Key(row.key));
            isOpen = dialog.IsOpen();
        });
        form->ShowModal();
        EXPECT_EQ(clicks, row.clicks);
        EXPECT_EQ(isOpen, row.isOpen);
    }
    EXPECT_FALSE(first.IsCancel());
    EXPECT_TRUE(second.IsCancel());
}

TEST_P(DialogServicesTest, RefusesBadPartsWithAnErrorAndAddsNothing)
{
    auto form = dialogs.CreateDialog("frmBad");
    form->AddLabel("lblOne", 0, 0, 10, 10, "one");
    const Picture ragged{2, 2, {0, 0, 0}, nullptr};
    const Picture dot{1, 1, {0xFF000000}, nullptr};
    struct Row {
        const char* name;
        std::function<void()> call;
        int error;
    };
    const Row rows[] = {
        {"a name used by a label", [&] { form->AddPushButton("lblOne", 0, 0, 10, 10, "x"); }, kErrInvalidCall},
        {"no name", [&] { form->AddLabel("", 0, 0, 10, 10, "x"); }, kErrInvalidCall},
        {"no client width", [&] { form->SetClientSize(0, 10); }, kErrInvalidPropertyValue},
        {"an absurd client height", [&] { form->SetClientSize(10, 1 << 20); }, kErrInvalidPropertyValue},
        {"a ragged icon", [&] { form->SetIcon(ragged); }, kErrInvalidPropertyValue},
        {"a ragged picture", [&] { form->AddPictureBox("picRagged", 0, 0, ragged, 0); }, kErrInvalidPropertyValue},
        {"an unknown system color", [&] { form->AddPictureBox("picColor", 0, 0, dot, 0x80FFFFFFu); },
         kErrInvalidPropertyValue},
        {"a line of no thickness", [&] { form->AddLine("Line0", 0, 0, 10, 0, 0, 0); }, kErrInvalidPropertyValue},
        {"a line far off the form", [&] { form->AddLine("Line1", 0, 0, 1 << 30, 0, 0, 1); }, kErrInvalidPropertyValue},
        {"a negative label size", [&] { form->AddLabel("lblTwo", 0, 0, -1, 10, "x"); }, kErrInvalidPropertyValue},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ErrorOf(row.call), row.error) << row.name;
    }
    // None of the refused parts took its name.
    EXPECT_EQ(ErrorOf([&] { form->AddPictureBox("picRagged", 0, 0, dot, 0); }), 0);
    EXPECT_EQ(ErrorOf([&] { form->AddLine("Line1", 0, 0, 10, 0, 0, 1); }), 0);
}

TEST_P(DialogServicesTest, MessageBoxHasItsTextAnOKButtonAndTheDefaultTitle)
{
    for (const char* key : {"Enter", "Esc"}) {
        SCOPED_TRACE(key);
        std::vector<std::string> names;
        std::optional<std::string> text;
        std::string caption;
        bool isOpen = true;
        Observe([&](ModalDriver& box) {
            EXPECT_TRUE(box.IsMessageBox());
            names = box.Names();
            text = box.Text("Message");
            caption = box.Caption();
            EXPECT_FALSE(box.Press("Cancel"));
            EXPECT_FALSE(box.Key("NoSuchKey"));
            EXPECT_EQ(box.Text("NoSuchPart"), std::nullopt);
            EXPECT_TRUE(box.Key(key));
            isOpen = box.IsOpen();
        });
        dialogs.MessageBox("Nothing to show & nothing <b>bold</b>");
        EXPECT_EQ(names, (std::vector<std::string>{"Message", "OK"}));
        EXPECT_EQ(text, "Nothing to show & nothing <b>bold</b>");
        EXPECT_EQ(caption, QGuiApplication::applicationDisplayName().toStdString());
        EXPECT_FALSE(isOpen);
    }
}

}  // namespace
}  // namespace bv::test
