// The fifteen shape kinds in the order of the typed casts, as one X-macro list:
// X(Kind) names the concrete class Kind##Info.
#pragma once

// Lets code that needs one piece per shape kind be generated from a single list, by expanding a
// macro the caller passes in once for each kind. A caller whose X pastes Info onto its argument
// gets ArrowInfo first and TranscalableImageInfo last. The list puts nothing between the
// expansions, so X has to bring its own semicolon or comma. The order is not that of the ShapeType
// bits: Arrow leads here while TEXT holds bit 0x1, so a position in this list must not be turned
// into a bit.
#define DAXEN_SHAPE_KINDS(X)                                                                       \
    X(Arrow)                                                                                       \
    X(Balloon)                                                                                     \
    X(Border)                                                                                      \
    X(Collage)                                                                                     \
    X(Ellipse)                                                                                     \
    X(Foreground)                                                                                  \
    X(Group)                                                                                       \
    X(Lasso)                                                                                       \
    X(Line)                                                                                        \
    X(Marker)                                                                                      \
    X(Pixmap)                                                                                      \
    X(Rectangle)                                                                                   \
    X(ShapedArrow)                                                                                 \
    X(Text)                                                                                        \
    X(TranscalableImage)
