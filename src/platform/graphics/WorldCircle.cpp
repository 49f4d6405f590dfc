/*
 * Picks the colour and fill to show, looking up the sibling Image on each call so a change to it
 * shows at once.
 */
#include "platform/graphics/WorldCircle.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace bc {

bc::Color WorldCircle::ShownColor() const {
    if (const Image* image = GetComponent<Image>()) return image->Color();
    return _color;
}

float WorldCircle::ShownFill() const {
    // An image whose method is None counts as whole, whatever its fill amount says.
    if (const Image* image = GetComponent<Image>()) return image->Fill() == FillMethod::None ? 1.0f : image->FillAmount();
    return _fill;
}

}  // namespace bc
