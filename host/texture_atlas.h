#pragma once

namespace telvora::host {

// Sizes the texture atlas that Qt Quick packs small images into (here the
// channel logos, the card shadow and icons); call it after the application
// object exists and before the first window is drawn.
//
// Qt sizes the atlas after the window: the next powers of two above its size
// in pixels, 2048 x 1024 for the usual 1120 x 720 window and 4096 x 4096 on a
// 4K screen, allocated whole (8 and 64 MB; in main memory with a software
// renderer). The logos a screenful of cards shows fit in 1024 x 1024 logical
// pixels with room to spare; images that do not fit get textures of their own.
// A size given in the environment (QSG_ATLAS_WIDTH, QSG_ATLAS_HEIGHT) is kept.
void sizeTextureAtlas();

} // namespace telvora::host
