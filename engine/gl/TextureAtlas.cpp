/*
 * Packs many small images into a fixed set of square textures and hands out IDs to find them
 * again. Each texture has a binary tree of boxes that is split as images arrive; adding an image
 * first looks for free space in the trees, and if there is none it clears the smallest box that is
 * large enough. A map from ID to tree node serves later lookups, and an ID stops being found once
 * its box is cleared. Callers must therefore be ready to add an image again.
 */
#include "engine/gl/TextureAtlas.h"

#include "engine/gl/Texture.h"

#include "engine/core/Box.h"

#include <algorithm>
#include <map>

namespace vl {
namespace gl {

namespace {

// One counter is shared by the nodes of all the trees, so their ages can be compared across
// textures. A larger value is more recent.
class TimestampManager {
public:
    uint64_t getNext() { return ++_counter; }

private:
    uint64_t _counter = 0;
};

// A box of a texture that is either a leaf or split into two children that fill it without
// overlap. A leaf with ID 0 is free, and a branch holds no image itself. The box's max corner is
// inclusive: a root for size 256 runs from 0 to 255.
class BoxPackingNode : public std::enable_shared_from_this<BoxPackingNode> {
public:
    BoxPackingNode(const std::shared_ptr<TimestampManager>& timestampManager, uint8_t border,
                   uint8_t textureIndex, const math::Box2<int>& box)
        : timestampManager(timestampManager)
        , timestamp(timestampManager->getNext())
        , box(box)
        , border(border)
        , textureIndex(textureIndex) {}

    uint64_t id = 0;
    std::shared_ptr<TimestampManager> timestampManager;
    uint64_t timestamp = 0;
    math::Box2<int> box;
    uint8_t border = 0;
    uint8_t textureIndex = 0;
    std::shared_ptr<BoxPackingNode> children[2];

    bool isBranch() const { return children[0] != nullptr; }

    // Finds or cuts out a free leaf that fits the image and its border exactly, or returns null.
    // The leaf is still free on return; place() marks it as taken, which must happen before the
    // next insert or the same leaf could be given out again.
    std::shared_ptr<BoxPackingNode> insert(int w, int h) {
        if (isBranch()) {
            if (auto out = children[0]->insert(w, h)) {
                return out;
            }
            return children[1]->insert(w, h);
        }
        if (id) {
            return nullptr;
        }
        // The border lies on both sides: with a border of 1, a 10 by 20 image needs 12 by 22.
        const int needW = w + 2 * border;
        const int needH = h + 2 * border;
        const int nodeW = box.getWidth();
        const int nodeH = box.getHeight();
        if (needH > nodeH || needW > nodeW) {
            return nullptr;
        }
        // Handing out this node through shared_from_this() requires that a shared pointer already
        // owns it, as it does for the roots and children.
        if (needH == nodeH && needW == nodeW) {
            return shared_from_this();
        }
        math::Box2<int> a;
        math::Box2<int> b;
        // Cuts across the direction with more room left over. For 12 by 22 in a 256 by 256 box,
        // 244 is more than 234, so the first child gets x 0 to 11 at full height and the second x
        // 12 to 255.
        if (nodeW - needW > nodeH - needH) {
            a = math::Box2<int>(box.min, math::Vector2<int>(box.min.x + needW - 1, box.max.y));
            b = math::Box2<int>(math::Vector2<int>(box.min.x + needW, box.min.y), box.max);
        } else {
            a = math::Box2<int>(box.min, math::Vector2<int>(box.max.x, box.min.y + needH - 1));
            b = math::Box2<int>(math::Vector2<int>(box.min.x, box.min.y + needH), box.max);
        }
        children[0] = std::make_shared<BoxPackingNode>(timestampManager, border, textureIndex, a);
        children[1] = std::make_shared<BoxPackingNode>(timestampManager, border, textureIndex, b);
        // The first child matches the need in one direction, so at most one more cut follows. In
        // the example, 12 by 256 is cut into y 0 to 21, an exact fit, and y 22 to 255.
        return children[0]->insert(w, h);
    }
};

// Collects branches as well as leaves, since eviction may clear a whole branch to gain enough
// room.
void getAllNodes(const std::shared_ptr<BoxPackingNode>& node,
                 std::vector<std::shared_ptr<BoxPackingNode>>& out) {
    out.push_back(node);
    if (node->isBranch()) {
        getAllNodes(node->children[0], out);
        getAllNodes(node->children[1], out);
    }
}

void getLeafNodes(const std::shared_ptr<BoxPackingNode>& node,
                  std::vector<std::shared_ptr<BoxPackingNode>>& out) {
    if (node->isBranch()) {
        getLeafNodes(node->children[0], out);
        getLeafNodes(node->children[1], out);
    } else {
        out.push_back(node);
    }
}

} // namespace

struct TextureAtlas::Private {
    std::size_t textureCount = 0;
    int textureSize = 0;
    image::PixelType textureType = image::PixelType::None;
    int border = 0;
    uint64_t lastID = 0;
    std::vector<std::shared_ptr<Texture>> textures;
    std::vector<std::shared_ptr<BoxPackingNode>> roots;
    std::map<uint64_t, std::shared_ptr<BoxPackingNode>> itemNodes;
    std::shared_ptr<TimestampManager> timestampManager;

    // Forgets the images in the node and everything below it. It changes neither the tree's shape
    // nor the texture's pixels; addItem() drops the children afterwards.
    void removeFromAtlas(const std::shared_ptr<BoxPackingNode>& node) {
        if (node->id) {
            const auto i = itemNodes.find(node->id);
            if (i != itemNodes.end()) {
                node->id = 0;
                itemNodes.erase(i);
            }
        }
        if (node->isBranch()) {
            removeFromAtlas(node->children[0]);
            removeFromAtlas(node->children[1]);
        }
    }

    // Width and height include the border, but the texture coordinates leave it out. The 1 is
    // added because max is inclusive: for x 0 to 11, border 1 and size 256, u runs from 1/256 to
    // 11/256, which is 10 texels.
    void toTextureAtlasItem(const BoxPackingNode& node, TextureAtlasItem& item) const {
        const float s = static_cast<float>(textureSize);
        const float b = static_cast<float>(border);
        item.width = node.box.getWidth();
        item.height = node.box.getHeight();
        item.textureIndex = node.textureIndex;
        item.uRange = math::Range<float>((node.box.min.x + b) / s, (node.box.max.x - b + 1.F) / s);
        item.vRange = math::Range<float>((node.box.min.y + b) / s, (node.box.max.y - b + 1.F) / s);
    }

    uint64_t place(const std::shared_ptr<BoxPackingNode>& node,
                   const std::shared_ptr<image::Image>& image, TextureAtlasItem& item) {
        // Counting up before use keeps 0 from being given out, as it marks a free node and a
        // failed addItem(). IDs are not reused after eviction, so an old ID cannot lead to a newer
        // image.
        node->id = ++lastID;
        textures[node->textureIndex]->copy(image, node->box.min.x + border,
                                           node->box.min.y + border);
        itemNodes[node->id] = node;
        toTextureAtlasItem(*node, item);
        return node->id;
    }
};

TextureAtlas::TextureAtlas()
    : _p(new Private) {}

// Builds one texture and one root box for each index, so textures and roots always match by
// position. With at least one texture, a size of zero or less or the None type makes
// Texture::create throw.
void TextureAtlas::_init(std::size_t textureCount, int textureSize, image::PixelType textureType,
                         ImageFilter filter, int border) {
    auto& p = *_p;
    // The texture indices and the border are kept in eight bits.
    p.textureCount = std::min<std::size_t>(textureCount, 255);
    p.textureSize = textureSize;
    p.textureType = textureType;
    p.border = std::clamp(border, 0, 255);
    p.timestampManager = std::make_shared<TimestampManager>();
    image::Info info(textureSize, textureSize, textureType);
    TextureOptions options;
    options.filters.minify = filter;
    options.filters.magnify = filter;
    options.pbo = false;
    for (std::size_t i = 0; i < p.textureCount; ++i) {
        p.textures.push_back(Texture::create(info, options));
        p.roots.push_back(std::make_shared<BoxPackingNode>(
            p.timestampManager, static_cast<uint8_t>(p.border), static_cast<uint8_t>(i),
            math::Box2<int>(math::Vector2<int>(0, 0),
                            math::Vector2<int>(textureSize - 1, textureSize - 1))));
    }
}

TextureAtlas::~TextureAtlas() = default;

std::shared_ptr<TextureAtlas> TextureAtlas::create(std::size_t textureCount, int textureSize,
                                                   image::PixelType textureType, ImageFilter filter,
                                                   int border) {
    auto out = std::shared_ptr<TextureAtlas>(new TextureAtlas);
    out->_init(textureCount, textureSize, textureType, filter, border);
    return out;
}

std::size_t TextureAtlas::getTextureCount() const {
    return _p->textureCount;
}

int TextureAtlas::getTextureSize() const {
    return _p->textureSize;
}

image::PixelType TextureAtlas::getTextureType() const {
    return _p->textureType;
}

// The order matches TextureAtlasItem::textureIndex.
std::vector<unsigned> TextureAtlas::getTextures() const {
    std::vector<unsigned> out;
    for (const auto& texture : _p->textures) {
        out.push_back(texture->getID());
    }
    return out;
}

// Returns the new ID, or 0 with the item untouched when the image is null or too large for any
// texture even after eviction.
uint64_t TextureAtlas::addItem(const std::shared_ptr<image::Image>& image, TextureAtlasItem& item) {
    auto& p = *_p;
    if (!image) {
        return 0;
    }
    const int w = image->getWidth();
    const int h = image->getHeight();
    // Textures are filled in order, so a later one is used only when the earlier ones have no
    // fitting space.
    for (std::size_t i = 0; i < p.textureCount; ++i) {
        if (auto node = p.roots[i]->insert(w, h)) {
            return p.place(node, image, item);
        }
    }

    std::vector<std::shared_ptr<BoxPackingNode>> nodes;
    for (const auto& root : p.roots) {
        getAllNodes(root, nodes);
    }
    // Smallest area first, so that eviction throws away as little as possible; between equal
    // areas, the one with the older timestamp goes first.
    std::sort(
        nodes.begin(), nodes.end(),
        [](const std::shared_ptr<BoxPackingNode>& a, const std::shared_ptr<BoxPackingNode>& b) {
            const auto aArea = static_cast<int64_t>(static_cast<float>(a->box.getWidth()) *
                                                    static_cast<float>(a->box.getHeight()));
            const auto bArea = static_cast<int64_t>(static_cast<float>(b->box.getWidth()) *
                                                    static_cast<float>(b->box.getHeight()));
            if (aArea != bArea) {
                return aArea < bArea;
            }
            return a->timestamp < b->timestamp;
        });
    const int needW = w + 2 * p.border;
    const int needH = h + 2 * p.border;
    for (const auto& node : nodes) {
        // Area alone is not enough: a 10 by 100 box has more area than a 20 by 20 need but is too
        // narrow.
        if (node->box.getWidth() >= needW && node->box.getHeight() >= needH) {
            // The IDs must be removed while the children are still linked, because the walk
            // reaches them through the node. Dropping the children then turns the node back into
            // one free leaf.
            p.removeFromAtlas(node);
            node->children[0].reset();
            node->children[1].reset();
            node->id = 0;
            node->timestamp = p.timestampManager->getNext();
            // The cleared box is large enough, so it is cut like any free leaf, and what remains
            // beside the image becomes free space.
            if (auto placed = node->insert(w, h)) {
                return p.place(placed, image, item);
            }
            break;
        }
    }
    return 0;
}

// Returns false for an unknown or evicted ID. A hit also renews the leaf's timestamp, so images in
// use outlast unused ones of the same area; the branches above keep theirs.
bool TextureAtlas::getItem(uint64_t id, TextureAtlasItem& item) {
    auto& p = *_p;
    const auto i = p.itemNodes.find(id);
    if (i == p.itemNodes.end()) {
        return false;
    }
    p.toTextureAtlasItem(*i->second, item);
    i->second->timestamp = p.timestampManager->getNext();
    return true;
}

// Counts the boxes of taken leaves, borders included. A single 12 by 22 box in one 256 texture
// gives 100 * 264 / 65536, about 0.4.
float TextureAtlas::getPercentageUsed() const {
    const auto& p = *_p;
    // Avoids dividing by zero for an atlas without textures.
    if (0 == p.textureCount || 0 == p.textureSize) {
        return 0.F;
    }
    float sum = 0.F;
    for (const auto& root : p.roots) {
        std::vector<std::shared_ptr<BoxPackingNode>> leaves;
        getLeafNodes(root, leaves);
        float textureSum = 0.F;
        for (const auto& leaf : leaves) {
            if (leaf->id) {
                textureSum += static_cast<float>(leaf->box.getWidth()) *
                              static_cast<float>(leaf->box.getHeight());
            }
        }
        sum += textureSum;
    }
    return 100.F * sum / static_cast<float>(p.textureSize * p.textureSize) /
           static_cast<float>(p.textureCount);
}

} // namespace gl
} // namespace vl
