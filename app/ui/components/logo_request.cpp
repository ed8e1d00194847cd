/*
 * Rounds each side up on its own, so 100 by 33 becomes 112 by 48.
 */
#include "ui/components/logo_request.h"

#include <cmath>

namespace telvora {

QSize LogoRequest::sizeFor(qreal width, qreal height)
{
    // The negated comparisons catch NaN too.
    if (!(width > 0) || !(height > 0))
        return {};
    const auto stepUp = [](qreal side) { return int(std::ceil(side / step)) * step; };
    return {stepUp(width), stepUp(height)};
}

} // namespace telvora
