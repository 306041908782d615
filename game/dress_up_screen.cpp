// The dress-up screen: its widgets from "setup.psd", the background selector, the item windows
// with their cells and paging, the info panel, and closing.
#include "game/dress_up_screen.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/catalogue.h"
#include "character/coordinates.h"
#include "character/costume.h"
#include "game/game.h"
#include "game/sound_requests_interface.h"
#include "game/widget.h"
#include "gfx/graphics_device.h"
#include "gfx/layered_image.h"
#include "media/model_instance.h"

namespace {
// The live screen. The constructor sets it, and the destructor clears it only if it still points
// to that screen.
DressUpScreen* current = nullptr;
int currentWindow = 0;
// Kept at file scope, so the chosen background outlives the screen. The constructor's
// `stepBackground(nullptr)` reloads it.
int32_t backgroundIndex = 0;

constexpr int kBackgroundStages = 2;  // stage slots 0 and 1
constexpr int kFadeInSteps = 120;

// The placement that brings a stage's "loc_pos00" to the world origin, kept per stage slot so
// that the slot's placement name stays valid as long as the placement is applied.
struct OriginPlacement {
    Placement placement{};
    bool kept = false;
};
// One entry per stage slot. `applyPlacement` receives the address of the slot's placement, so it
// must stay at a fixed address.
OriginPlacement origins[kBackgroundStages];

// A null record or a missing key both give null.
const char* valueOf(const KEYVALUE* record, const char* key) {
    const KeyValuePair* pair = record ? record->find(key) : nullptr;
    return pair ? pair->value : nullptr;
}

// The save and load button labels; widgets keep pointers to them.
const std::string& buttonLabel(bool save, int index) {
    // Built once on first use and never freed, so the `c_str()` pointers handed to widgets stay
    // valid. Save labels come first and load labels after them, so load button 3 is
    // `labels[kCoordinateButtons + 3]`.
    static const auto labels = [] {
        std::array<std::string, 2 * kCoordinateButtons> all;
        for (int i = 0; i < kCoordinateButtons; ++i) {
            all[i] = coordinateButtonLabel(true, i);
            all[kCoordinateButtons + i] = coordinateButtonLabel(false, i);
        }
        return all;
    }();
    return labels[(save ? 0 : kCoordinateButtons) + index];
}

// Places stage slot `slot` so that its "loc_pos00" lies at the origin, when it has one.
void placeAtOrigin(ModelInstance* stage, int slot) {
    // Cleared first, so a stage without "loc_pos00" leaves the slot marked as not kept.
    origins[slot].kept = false;
    const Placement* origin = stage->body ? findPlacement(stage->body, "loc_pos00") : nullptr;
    if (!origin) return;
    Placement& copy = origins[slot].placement;
    copy = Placement{};
    copy.name = "loc_pos00";
    for (int i = 0; i < 3; ++i) {
        // Only the position is undone. For example, a "loc_pos00" at (5, 0, −2) gives the
        // placement (−5, 0, 2), with no rotation and a scale of 1.
        copy.position[i] = -origin->position[i];
        copy.rotation[i] = 0;
        copy.scale[i] = 1;
    }
    origins[slot].kept = true;
    applyPlacement(stage, &copy);
}
}  // namespace

DressUpScreen* currentDressUpScreen() {
    return current;
}
int currentItemWindow() {
    return currentWindow;
}
int32_t currentBackgroundIndex() {
    return backgroundIndex;
}
void setCurrentBackgroundIndex(int32_t index) {
    backgroundIndex = index;
}

// The order matters: `setup_` must be loaded before the widgets are built, and the arrows must
// exist before `openItemWindow` pages the grid. `stepBackground(nullptr)` reapplies the stored
// background without playing sounds.
DressUpScreen::DressUpScreen(Game& game) : game_(game) {
    current = this;
    startCameraGlide(game_.camera, glide_, 0);
    setup_ = loadLayeredImage("setup.psd");
    emptyItem_ = loadLayeredImage("item_nil.psd");
    game_.screenClosed = false;
    buildWidgets();
    openItemWindow(kCoordinateWindow);
    stepBackground(nullptr);
    FadeChannel& fade = game_.fades[1];
    fade.stepsRemaining = kFadeInSteps;
    fade.credit = 0;
    // Spreads the rest of the fade over kFadeInSteps, since 0.008333334 ≈ 1/120. For example, a
    // level of 0 gives 2.125 per step.
    fade.step = (255.0f - fade.level) * 0.008333334f;
}

// A widget's `userValue` tells its callback what to do: a window number for `openWindow`, a step
// of −1 or +1 for the background and scroll buttons.
void DressUpScreen::buildWidgets() {
    LayeredImage* image = setup_.get();
    auto make = [&](int entry, const char* normal, const char* pressed, const char* hover,
                    WidgetCallback callback, int32_t value) {
        widgets_[entry] = std::make_unique<Widget>(image, normal, pressed, hover,
                                                   std::move(callback), true, value);
    };
    auto openWindow = [this](Widget& w) {
        game_.sound().playSystemEffect("se100");
        openItemWindow(w.userValue);
    };
    auto background = [this](Widget& w) { stepBackground(&w); };
    auto scroll = [this](Widget& w) { scrollItemGrid(w); };

    make(0, "title", "title", nullptr, nullptr, 0);
    make(1, "itemwin13", "itemwin13", "itemwin13", nullptr, 0);
    make(2, "", "", "", nullptr, 0);
    make(3, "BGwin", "BGwin", nullptr, nullptr, 0);
    make(
        4, "menu1_a", "menu1_a", "menu1_b", [this](Widget&) { closeDressUpScreen(); }, 0);
    make(5, "menu2_a", "menu2_a", "menu2_b", openWindow, kSaveWindow);
    make(6, "menu3_a", "menu3_a", "menu3_b", openWindow, kLoadWindow);
    make(7, "BGbutton_L", nullptr, nullptr, background, -1);
    make(8, "BGbutton_R", nullptr, nullptr, background, 1);
    make(kUpArrowEntry, "itembutton_U", nullptr, nullptr, scroll, -1);
    make(kDownArrowEntry, "itembutton_D", nullptr, nullptr, scroll, 1);
    // Entries 11 to 22 open windows 1 to 12, with entry 10 + i opening window i.
    for (int i = 1; i <= 12; ++i) {
        const std::string pressed = "itembutton" + std::to_string(i);
        make(10 + i, nullptr, pressed.c_str(), nullptr, openWindow, i);
    }
    make(23, "itembutton13b", "itembutton13a", nullptr, openWindow, kCoordinateWindow);
    // Cached for `grid_` paging, which shows and hides them.
    upArrow_ = widgets_[kUpArrowEntry].get();
    downArrow_ = widgets_[kDownArrowEntry].get();
}

// The widgets go before `setup_` and `emptyItem_`, whose layers they draw from.
DressUpScreen::~DressUpScreen() {
    sampleWidget_.reset();
    sampleImage_.reset();
    grid_.release();
    for (auto& widget : widgets_) {
        if (!widget) break;
        widget.reset();
    }
    for (auto& widget : widgets_) widget.reset();
    setup_.reset();
    emptyItem_.reset();
    if (current == this) current = nullptr;
}

Widget* DressUpScreen::widget(int entry) const {
    if (entry < 0 || entry >= kScreenWidgetSlots) return nullptr;
    return widgets_[entry].get();
}

// An unknown window changes nothing. The voice id is four digits with leading zeros, so 35 becomes
// "0035". The grid is emptied before the new window refills it.
void DressUpScreen::openItemWindow(int window) {
    const ItemWindowInfo* info = itemWindowInfo(window);
    if (!info) return;
    panel_.set(info->title, info->description);
    currentWindow = window;
    startCameraGlide(game_.camera, glide_, window);
    char voice[16];
    std::snprintf(voice, sizeof voice, "%04d", info->voice);
    game_.sound().playVoice(voice);
    grid_.release();
    if (window == kSaveWindow || window == kLoadWindow)
        openCoordinateFiles(window);
    else
        openItems(window);
    game_.resetFrameTimer();
}

// One button per coordinate slot, stacked 40 apart from the top of the "filebutton" layer.
void DressUpScreen::openCoordinateFiles(int window) {
    const bool save = window == kSaveWindow;
    const int layer = setup_->findLayer("filebutton");
    const int left = setup_->layerLeft(layer), top = setup_->layerTop(layer);
    for (int i = 0; i < kCoordinateButtons; ++i) {
        auto button = std::make_unique<Widget>(
            setup_.get(), nullptr, nullptr, "filebutton",
            [this, window](Widget& w) { coordinateButton(window, w); }, true, i);
        button->label = buttonLabel(save, i).c_str();
        button->labelPitch = 20;
        button->x = left;
        button->y = top + 40 * i;
        grid_.add(nullptr, std::move(button));
    }
    grid_.firstPage(upArrow_, downArrow_);
    // Eight buttons never fill a page.
    if (downArrow_) downArrow_->visible = false;
}

// `info` is not checked here. `openItemWindow` only calls this after its own check.
void DressUpScreen::openItems(int window) {
    const ItemWindowInfo* info = itemWindowInfo(window);
    int count = 0;
    const KEYVALUE* const* table = listArchives(info->type, &count);
    // The table is rewritten by the next listing; the records it points to stay.
    std::vector<const KEYVALUE*> records(table, table + count);

    // Windows 5 to 12 begin with an extra cell that calls `putOn` with a null record.
    if (window >= 5 && window <= 12) {
        auto image = loadLayeredImage("item_sys.psd");
        auto cell = std::make_unique<Widget>(
            kItemGridLeft, kItemGridTop, image.get(), 0,
            [this, window](Widget&) { putOn(window, nullptr); }, true, 0);
        grid_.add(std::move(image), std::move(cell));
    }
    for (const KEYVALUE* record : records) {
        // Counts cells already added, including the extra cell.
        if (grid_.count() >= kItemCellLimit) break;  // further items are not shown
        const ItemCellView view =
            itemCellView(window, *record, game_.seenModels, game_.state.variables);
        if (!view.listed) continue;
        auto image = loadLayeredImage(view.icon);
        const bool canChoose = view.choosable;
        int x = 0, y = 0;
        // Items that are not listed take no position, so the visible cells stay packed.
        itemCellPosition(grid_.count() % kItemsPerPage, &x, &y);
        WidgetCallback callback;
        // An item that cannot be chosen gets an empty callback and is drawn at half alpha.
        if (canChoose) callback = [this, window, record](Widget&) { putOn(window, record); };
        auto cell = std::make_unique<Widget>(x, y, image.get(), canChoose ? 1 : 0,
                                             std::move(callback), true, 0);
        if (!canChoose) cell->alpha = 128;
        grid_.add(std::move(image), std::move(cell));
    }
    grid_.firstPage(upArrow_, downArrow_);
}

void DressUpScreen::putOn(int window, const KEYVALUE* record) {
    InfoPanelText text;
    putOnItem(game_.figure(0), window, record, game_.sound(), &text);
    panel_.set(text.title, text.text);
    game_.resetFrameTimer();
}

void DressUpScreen::coordinateButton(int window, const Widget& button) {
    game_.sound().playSystemEffect("se101");
    InfoPanelText text;
    if (window == kSaveWindow)
        saveCoordinate(game_.figure(0), button.userValue, &text);
    else
        loadCoordinate(game_.figure(0), button.userValue, game_.seenModels, game_.state.variables,
                       &text);
    panel_.set(text.title, text.text);
    game_.resetFrameTimer();
}

void DressUpScreen::scrollItemGrid(const Widget& arrow) {
    grid_.scroll(arrow, arrow.userValue, upArrow_, downArrow_);
}

// `widget` is null when the background is only reloaded, which steps by 0 without sounds.
void DressUpScreen::stepBackground(const Widget* widget) {
    if (widget) {
        game_.sound().playSystemEffect("se101");
        game_.sound().playVoice("0035");
    }
    const int sampleLayer = setup_->findLayer("BGsample");
    const int sampleX = setup_->layerLeft(sampleLayer), sampleY = setup_->layerTop(sampleLayer);

    int n = 0;
    const KEYVALUE* const* table = listArchives("BG", &n);
    // Without backgrounds there is nothing to step to: the stage stays as it is.
    if (n <= 0) return;
    // The step wraps in both directions. With 3 backgrounds, stepping left from 0 gives −1 % 3 =
    // −1 in C++, which is corrected to 2. Computing in 64 bits keeps the addition from
    // overflowing.
    int64_t index = static_cast<int64_t>(backgroundIndex) + (widget ? widget->userValue : 0);
    index %= n;
    if (index < 0) index += n;
    backgroundIndex = static_cast<int32_t>(index);
    const KEYVALUE* item = table[index];

    // The old sample goes even when the new background has no usable icon.
    sampleWidget_.reset();
    sampleImage_.reset();
    // A background add-on may name files that no add-on holds: those are left out.
    const char* icon = valueOf(item, "ICON_0");
    if (icon && isFileProvided(icon)) {
        sampleImage_ = loadLayeredImage(icon);
        sampleWidget_ =
            std::make_unique<Widget>(sampleX, sampleY, sampleImage_.get(), 0, nullptr, true, 0);
    }

    // Each stage is taken off the draw list before its instance is freed.
    for (int slot = 0; slot < kBackgroundStages; ++slot) {
        if (!game_.modelSlots[slot]) continue;
        game_.drawList.remove(game_.modelSlots[slot].get());
        game_.modelSlots[slot].reset();
    }
    // Slot s reads FILE_{2s} as its model and FILE_{2s+1} as its motion, so slot 0 uses FILE_0 and
    // FILE_1, and slot 1 uses FILE_2 and FILE_3.
    for (int slot = 0; slot < kBackgroundStages; ++slot) {
        char modelKey[8], motionKey[8];
        std::snprintf(modelKey, sizeof modelKey, "FILE_%d", slot * 2);
        std::snprintf(motionKey, sizeof motionKey, "FILE_%d", slot * 2 + 1);
        if (const char* model = valueOf(item, modelKey)) {
            origins[slot].kept = false;
            // "nil", or a file no add-on provides, leaves the slot empty.
            if (std::strcmp(model, "nil") != 0 && isFileProvided(model)) {
                auto stage = std::make_unique<ModelInstance>();
                loadBody(stage.get(), model);
                game_.drawList.add(stage.get());
                placeAtOrigin(stage.get(), slot);
                game_.modelSlots[slot] = std::move(stage);
            }
            game_.resetFrameTimer();
        }
        if (const char* motion = valueOf(item, motionKey)) {
            // A motion is applied only when its slot received a model, and it restarts from time
            // 0.
            if (std::strcmp(motion, "nil") != 0 && game_.modelSlots[slot] &&
                isFileProvided(motion)) {
                setMotion(game_.modelSlots[slot].get(), motion);
                game_.modelSlots[slot]->time = 0;
            }
            game_.resetFrameTimer();
        }
    }
}

// A window with no frame layer name gets layer −1 on all three states.
void DressUpScreen::itemScreenFrame(float seconds) {
    if (Widget* frame = widgets_[kFrameWidgetEntry].get()) {
        const std::string name = itemFrameLayerName(currentWindow);
        const int layer = name.empty() ? -1 : setup_->findLayer(name.c_str());
        frame->normalLayer = frame->pressedLayer = frame->hoverLayer = layer;
    }
    if (GraphicsDevice* g = graphicsDevice()) {
        g->setProjectionShift(kItemScreenShiftA, kItemScreenShiftB);
        g->rebuildView();
    }
    stepItemScreen(seconds, game_.camera, glide_, panel_);
    // Each frame with wheel movement scrolls the grid by one step.
    if (game_.wheelAccumulator > 0 && upArrow_) scrollItemGrid(*upArrow_);
    if (game_.wheelAccumulator < 0 && downArrow_) scrollItemGrid(*downArrow_);
}

void DressUpScreen::drawInfoPanel() {
    panel_.draw(setup_.get());
}

// Only sets flags and glides the camera back to window 0. Nothing is freed here.
void DressUpScreen::closeDressUpScreen() {
    game_.sound().playSystemEffect("se101");
    startCameraGlide(game_.camera, glide_, 0);
    game_.camera.busy = false;
    game_.screenClosed = true;
}

// Marks every slot as not kept, without undoing the placements already applied.
void DressUpScreen::releaseOriginPlacements() {
    for (OriginPlacement& origin : origins) origin.kept = false;
}
