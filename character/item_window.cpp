// The item windows of the dress-up screen: the category table, the cell grid and its paging,
// the info panel and the glide steps.
#include "character/item_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "archive/catalogue.h"
#include "archive/key_value.h"
#include "character/coordinates.h"
#include "character/saved_state.h"
#include "game/widget.h"
#include "gfx/graphics_device.h"
#include "gfx/layer_drawing.h"
#include "gfx/layered_image.h"

namespace {
// clang-format off
const ItemWindowInfo kWindows[kItemWindowCount] = {
    {"HAIR", "ICON_0", "\x94\xAF", "\x94\xAF\x8C\x5E\x82\xF0\x95\xCF\x82\xA6\x82\xDC\x82\xB7\x81\x42", 21},  // 髪
    {"EYE", "ICON_0", "\x93\xB5", "\x93\xB5\x82\xCC\x90\x46\x82\xF0\x95\xCF\x82\xA6\x82\xDC\x82\xB7\x81\x42", 22},  // 瞳
    {"BODY", "ICON_0", "\x91\xCC", "\x94\xA7\x82\xCC\x90\x46\x82\xC6\x8A\xE7\x82\xC2\x82\xAB\x82\xF0\x95\xCF\x82\xA6\x82\xDC\x82\xB7\x81\x42", 23},  // 体
    {"UNDER", "ICON_0", "\x89\xBA\x92\x85", "\x89\xBA\x92\x85\x82\xF0\x92\x85\x91\xD6\x82\xA6\x82\xDC\x82\xB7\x81\x42", 26},  // 下着
    {"COSTUME", "ICON_0", "\x95\x9E\x81\x69\x8F\xE3\x81\x6A", "\x8F\xE3\x94\xBC\x90\x67\x82\xCC\x95\x9E\x82\xF0\x92\x85\x91\xD6\x82\xA6\x82\xDC\x82\xB7\x81\x42", 24},  // 服（上）
    {"COSTUME", "ICON_1", "\x95\x9E\x81\x69\x89\xBA\x81\x6A", "\x89\xBA\x94\xBC\x90\x67\x82\xCC\x95\x9E\x82\xF0\x92\x85\x91\xD6\x82\xA6\x82\xDC\x82\xB7\x81\x42", 25},  // 服（下）
    {"HEAD", "ICON_0", "\x93\xAA", "\x83\x6C\x83\x52\x83\x7E\x83\x7E\x82\xC8\x82\xC7\x82\xCC\x93\xAA\x82\xC9\x95\x74\x82\xAF\x82\xE9\x83\x41\x83\x43\x83\x65\x83\x80\x82\xF0\x95\xCF\x82\xA6\x82\xDC\x82\xB7\x81\x42", 28},  // 頭
    {"FACE", "ICON_0", "\x8A\xE7", "\x8A\xE1\x8B\xBE\x82\xC8\x82\xC7\x82\xCC\x8A\xE7\x82\xC9\x95\x74\x82\xAF\x82\xE9\x83\x41\x83\x43\x83\x65\x83\x80\x82\xF0\x95\xCF\x82\xA6\x82\xDC\x82\xB7\x81\x42", 29},  // 顔
    {"NECK", "ICON_0", "\x8E\xF1", "\x8E\xF1\x97\xD6\x82\xC8\x82\xC7\x82\xCC\x8E\xF1\x82\xC9\x95\x74\x82\xAF\x82\xE9\x83\x41\x83\x43\x83\x65\x83\x80\x82\xF0\x95\xCF\x82\xA6\x82\xDC\x82\xB7\x81\x42", 30},  // 首
    {"ARM", "ICON_0", "\x98\x72", "\x98\x72\x8E\x9E\x8C\x76\x82\xC8\x82\xC7\x82\xCC\x98\x72\x82\xC9\x95\x74\x82\xAF\x82\xE9\x83\x41\x83\x43\x83\x65\x83\x80\x82\xF0\x95\xCF\x82\xA6\x82\xDC\x82\xB7\x81\x42", 31},  // 腕
    {"SOCKS", "ICON_0", "\x8C\x43\x89\xBA", "\x8C\x43\x89\xBA\x82\xF0\x97\x9A\x82\xAB\x91\xD6\x82\xA6\x82\xDC\x82\xB7\x81\x42", 32},  // 靴下
    {"SHOES", "ICON_0", "\x8C\x43", "\x8C\x43\x82\xF0\x97\x9A\x82\xAB\x91\xD6\x82\xA6\x82\xDC\x82\xB7\x81\x42", 33},  // 靴
    {"COORDINATE", "ICON_0", "\x83\x52\x81\x5B\x83\x66\x83\x42\x83\x6C\x81\x5B\x83\x67", "\x82\xA8\x82\xB7\x82\xB7\x82\xDF\x82\xCC\x83\x52\x81\x5B\x83\x66\x83\x42\x83\x6C\x81\x5B\x83\x67\x82\xC9\x92\x85\x91\xD6\x82\xA6\x82\xDC\x82\xB7\x81\x42", 34},  // コーディネート
    {nullptr, nullptr, "\x96\x85\x83\x5A\x81\x5B\x83\x75", "\x83\x52\x81\x5B\x83\x66\x83\x42\x83\x6C\x81\x5B\x83\x67\x82\xF0\x83\x5A\x81\x5B\x83\x75\x82\xB5\x82\xDC\x82\xB7\x81\x42", 12},  // 妹セーブ
    {nullptr, nullptr, "\x96\x85\x83\x8D\x81\x5B\x83\x68", "\x83\x52\x81\x5B\x83\x66\x83\x42\x83\x6C\x81\x5B\x83\x67\x82\xF0\x83\x8D\x81\x5B\x83\x68\x82\xB5\x82\xDC\x82\xB7\x81\x42", 15},  // 妹ロード
};
// clang-format on

constexpr char kIdeographicSpace[] = "\x81\x40";
// Words placed between the leading spaces and the slot number of the save and load button labels.
constexpr char kSaveWord[] = "\x83\x5A\x81\x5B\x83\x75";  // セーブ
constexpr char kLoadWord[] = "\x83\x8D\x81\x5B\x83\x68";  // ロード
// Ceiling of the panel's reveal counter, so a long stay on the screen cannot grow it without
// bound.
constexpr float kRevealLimit = 65535.0f;
}  // namespace

// Windows are numbered from 1, so window w reads row w - 1; 0 and numbers past the table give
// null. The last two rows have no type.
const ItemWindowInfo* itemWindowInfo(int window) {
    if (window < 1 || window > kItemWindowCount) return nullptr;
    return &kWindows[window - 1];
}

ItemCellView itemCellView(int window, const KEYVALUE& record, const SeenModels& seen,
                          const int32_t* variables) {
    ItemCellView view;
    const ItemWindowInfo* info = itemWindowInfo(window);
    // Unknown windows and typeless rows give the default view, which is not listed.
    if (!info || !info->type) return view;
    // Window 5 hides items marked "BOTTOMONLY" and window 6 hides items marked "UPPERONLY".
    if (window == 5 && record.find("BOTTOMONLY")) return view;
    if (window == 6 && record.find("UPPERONLY")) return view;
    view.listed = true;
    const KeyValuePair* icon = record.find(info->iconKey);
    const KeyValuePair* name = record.find("NAME");
    // An icon that no add-on holds counts as none, rather than ending the game at its load.
    if (icon && std::strcmp(icon->value, "nil") != 0 && !isFileProvided(icon->value))
        icon = nullptr;
    // A "nil", absent or unprovided icon is shown as "item_nil.psd".
    view.icon = icon && std::strcmp(icon->value, "nil") != 0 ? icon->value : "item_nil.psd";
    // An item without an icon or a name cannot be shown as itself nor told apart.
    if (!icon || !name) return view;
    // Window kCoordinateWindow requires every model of the outfit to be seen; other windows need
    // only the item's own NAME to be seen.
    view.choosable = window == kCoordinateWindow ? isCoordinateAvailable(&record, seen, variables)
                                                 : isModelSeen(seen, variables, name->value);
    return view;
}

// Cell k of a page goes in column k % kItemGridColumns and row k / kItemGridColumns, so cell
// kItemGridColumns + 1 sits one pitch right of and one pitch below cell 0.
void itemCellPosition(int k, int* x, int* y) {
    *x = kItemGridLeft + (k % kItemGridColumns) * kItemCellPitch;
    *y = kItemGridTop + (k / kItemGridColumns) * kItemCellPitch;
}

// Windows 1 to 12 each have their own frame layer, and the save and load windows share one. Any
// other window gets an empty name.
std::string itemFrameLayerName(int window) {
    if (window >= 1 && window <= 12) return "itemwin" + std::to_string(window);
    if (window == kSaveWindow || window == kLoadWindow) return "filewin";
    return "";
}

// The label is three ideographic spaces, the word, one more space, then the slot number as two
// full-width digits: index 0 gives 01 and index 9 gives 10. Only the last two digits of larger
// numbers are kept.
std::string coordinateButtonLabel(bool save, int index) {
    std::string label;
    for (int i = 0; i < 3; ++i) label += kIdeographicSpace;
    label += save ? kSaveWord : kLoadWord;
    label += kIdeographicSpace;
    // Full-width digits are 0x824F + d in CP932.
    const int number = index + 1;
    label += '\x82';
    label += static_cast<char>(0x4F + (number / 10) % 10);
    label += '\x82';
    label += static_cast<char>(0x4F + number % 10);
    return label;
}

void InfoPanel::set(const std::string& newTitle, const std::string& newText) {
    title = newTitle;
    text = newText;
    // New lines restart the reveal, so they appear again from nothing.
    reveal = 0;
}

// The frame layer is drawn even without a graphics device; only the text needs one.
void InfoPanel::draw(const LayeredImage* setup) const {
    if (!setup) return;
    const int layer = setup->findLayer("window");
    const float x = static_cast<float>(setup->layerLeft(layer));
    const float y = static_cast<float>(setup->layerTop(layer));
    drawLayer(setup, layer);
    GraphicsDevice* g = graphicsDevice();
    if (!g) return;
    // The reveal is floored, and the body line lags the title by 10: reveal 14.5 gives 14 for the
    // title and 4 for the body, and the body is skipped until the reveal passes 10.
    const int shown = static_cast<int>(std::floor(reveal));
    if (!title.empty() && shown > 0)
        g->drawText(x + 12, y + 12, 0xFFFF0000, title.c_str(), 16, 255, shown);
    if (!text.empty() && shown - 10 > 0)
        g->drawText(x + 20, y + 36, 0xFFFFFFFF, text.c_str(), 15, 20, shown - 10);
}

// Spends the elapsed time in fixed steps, each making one glide step and adding half a unit of
// reveal. A remainder shorter than a step still runs a whole step, and zero or negative seconds do
// nothing. The glide ends when glideCameraStep clears `gliding`.
void stepItemScreen(float seconds, CameraControl& camera, CameraGlide& glide, InfoPanel& panel) {
    while (seconds > 0) {
        if (glide.gliding) glideCameraStep(camera, glide);
        seconds -= kItemScreenStepSeconds;
        panel.reveal = std::min(panel.reveal + 0.5f, kRevealLimit);
    }
}

ItemGrid::ItemGrid()
    : cells_(std::make_unique<std::unique_ptr<Widget>[]>(kItemCellLimit)),
      images_(std::make_unique<std::unique_ptr<LayeredImage>[]>(kItemCellLimit)) {}

ItemGrid::~ItemGrid() {
    release();
}

// Drops every widget and image and returns to an empty first page, so the grid can be filled
// again.
void ItemGrid::release() {
    for (int i = 0; i < kItemCellLimit; ++i) {
        cells_[i].reset();
        images_[i].reset();
    }
    count_ = 0;
    offset_ = 0;
}

// A full grid refuses the cell, and the image and widget passed in are destroyed with the
// parameters. A null widget still takes a slot. Cells past the first page start hidden.
bool ItemGrid::add(std::unique_ptr<LayeredImage> image, std::unique_ptr<Widget> widget) {
    if (count_ >= kItemCellLimit) return false;
    if (widget && count_ >= kItemsPerPage) widget->visible = false;
    cells_[count_] = std::move(widget);
    images_[count_] = std::move(image);
    ++count_;
    return true;
}

// Resets only the offset and the arrows. Call it after every add, so the down arrow sees the final
// count.
void ItemGrid::firstPage(Widget* up, Widget* down) {
    offset_ = 0;
    if (up) up->visible = false;
    if (down) down->visible = count_ > kItemsPerPage;
}

// Moves by whole rows: a step of 1 shifts kItemGridColumns cells. A click on a hidden arrow is
// ignored.
void ItemGrid::scroll(const Widget& arrow, int step, Widget* up, Widget* down) {
    if (!arrow.visible) return;
    // The arrows' visibility keeps the offset within the cells; the clamp guards the table.
    offset_ = std::max(0, offset_ + step * kItemGridColumns);
    // Up shows whenever the page is not at the top, and down shows while cells remain after this
    // page.
    if (up) up->visible = offset_ >= 1;
    if (down) down->visible = offset_ + kItemsPerPage < count_;
    // Every cell is hidden first, so cells that leave the page do not stay drawn.
    for (int i = 0; i < count_; ++i)
        if (cells_[i]) cells_[i]->visible = false;
    // Both bounds keep offset_ + k below count_, so the last page may show fewer cells.
    for (int k = 0; k < count_ - offset_ && k < kItemsPerPage; ++k) {
        Widget* cell = cells_[offset_ + k].get();
        if (!cell) continue;
        itemCellPosition(k, &cell->x, &cell->y);
        cell->visible = true;
    }
}

// Null for an index out of range and for a cell that was added without a widget.
Widget* ItemGrid::cell(int index) const {
    if (index < 0 || index >= count_) return nullptr;
    return cells_[index].get();
}
