// Resource numbers of the test picture module dib_pictures.dll: TIFF cases the
// stand-in resource library lacks, each kept as raw data.
#pragma once

#define IDP_CASE_RGB_LITTLE_ENDIAN 9001   // 4 x 3, 3 samples
#define IDP_CASE_RGB_BIG_ENDIAN 9002      // the same picture, big-endian
#define IDP_CASE_SECOND_DIRECTORY 9003
#define IDP_CASE_ENTRIES_33 9004
#define IDP_CASE_TRUNCATED_STRIP 9005
#define IDP_CASE_ZERO_DENOMINATOR 9006    // horizontal resolution 96/0
#define IDP_CASE_PREMULTIPLIED_PIXEL 9007 // 1 x 1, RGBA (64, 32, 16, 128)
