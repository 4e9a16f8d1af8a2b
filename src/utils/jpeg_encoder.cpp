#include "utils/jpeg_encoder.h"

#include "platform/late_library.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QtEndian>

#include <jpeglib.h>

namespace yard {

namespace {

// libjpeg is opened when the first picture is encoded: a start that encodes
// none does not map it.
struct JpegFunctions
{
    decltype(&jpeg_std_error) stdError = nullptr;
    decltype(&jpeg_CreateCompress) createCompress = nullptr;
    decltype(&jpeg_mem_dest) memDest = nullptr;
    decltype(&jpeg_set_defaults) setDefaults = nullptr;
    decltype(&jpeg_set_quality) setQuality = nullptr;
    decltype(&jpeg_start_compress) startCompress = nullptr;
    decltype(&jpeg_write_marker) writeMarker = nullptr;
    decltype(&jpeg_write_scanlines) writeScanlines = nullptr;
    decltype(&jpeg_finish_compress) finishCompress = nullptr;
    decltype(&jpeg_destroy_compress) destroyCompress = nullptr;
    QString error;
};

const JpegFunctions &jpegFunctions()
{
    static const JpegFunctions functions = [] {
        LateLibrary &library = LateLibrary::named("jpeg");
        JpegFunctions f;
        const bool all = library.bind(f.stdError, "jpeg_std_error")
                         && library.bind(f.createCompress, "jpeg_CreateCompress")
                         && library.bind(f.memDest, "jpeg_mem_dest")
                         && library.bind(f.setDefaults, "jpeg_set_defaults")
                         && library.bind(f.setQuality, "jpeg_set_quality")
                         && library.bind(f.startCompress, "jpeg_start_compress")
                         && library.bind(f.writeMarker, "jpeg_write_marker")
                         && library.bind(f.writeScanlines, "jpeg_write_scanlines")
                         && library.bind(f.finishCompress, "jpeg_finish_compress")
                         && library.bind(f.destroyCompress, "jpeg_destroy_compress");
        if (!all)
            f.error = library.error();
        return f;
    }();
    return functions;
}

// libjpeg reports fatal errors through a callback that must not return: jump
// back to the encoder with the message kept.
struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void onFatalError(j_common_ptr info)
{
    auto *manager = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

extern "C" void onMessage(j_common_ptr) {}

// 32-bit Qt pixels (0xffRRGGBB in native order) go to the encoder as they
// are, without a copy into 24-bit rows.
#if defined(JCS_EXTENSIONS) && Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kFourByteSpace = JCS_EXT_BGRX;
constexpr bool kFourByteInput = true;
#elif defined(JCS_EXTENSIONS)
constexpr J_COLOR_SPACE kFourByteSpace = JCS_EXT_XRGB;
constexpr bool kFourByteInput = true;
#else
constexpr J_COLOR_SPACE kFourByteSpace = JCS_RGB;
constexpr bool kFourByteInput = false;
#endif

// Runs the whole libjpeg conversation. Kept free of objects with destructors
// so that a longjmp out of it leaves nothing behind but the buffer.
bool encode(const JpegFunctions &jpeg, jpeg_compress_struct *info, ErrorManager *errors, const QImage &rgb, bool fourBytes, int quality,
            const QByteArray &app1, unsigned char **buffer, unsigned long *size)
{
    if (setjmp(errors->jump))
        return false;
    jpeg.createCompress(info, JPEG_LIB_VERSION, sizeof(jpeg_compress_struct));
    jpeg.memDest(info, buffer, size);
    info->image_width = JDIMENSION(rgb.width());
    info->image_height = JDIMENSION(rgb.height());
    info->input_components = fourBytes ? 4 : 3;
    info->in_color_space = fourBytes ? kFourByteSpace : JCS_RGB;
    jpeg.setDefaults(info);
    jpeg.setQuality(info, quality, TRUE);
    info->optimize_coding = FALSE;
    for (int c = 0; c < info->num_components; ++c) {
        info->comp_info[c].h_samp_factor = 1;
        info->comp_info[c].v_samp_factor = 1;
    }
    jpeg.startCompress(info, TRUE);
    // A segment is marker (2), length (2) and data; libjpeg writes the first
    // four itself and takes at most 65533 bytes of data.
    if (app1.size() > 4 && app1.size() - 4 <= 65533)
        jpeg.writeMarker(info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET *>(app1.constData()) + 4,
                          unsigned(app1.size() - 4));
    while (info->next_scanline < info->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info->next_scanline)));
        jpeg.writeScanlines(info, &row, 1);
    }
    jpeg.finishCompress(info);
    return true;
}

} // namespace

std::optional<QByteArray> encodeJpeg444(const QImage &image, int quality, const QByteArray &app1, QString *error)
{
    if (image.isNull() || image.width() > JPEG_MAX_DIMENSION || image.height() > JPEG_MAX_DIMENSION) {
        if (error)
            *error = QStringLiteral("unsupported picture size");
        return std::nullopt;
    }
    // Opaque or straight-alpha 32-bit pixels are read in place (the alpha
    // byte is skipped, as a JPEG has none); anything else becomes 24-bit RGB.
    const bool fourBytes = kFourByteInput
                           && (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32);
    const QImage rgb = fourBytes || image.format() == QImage::Format_RGB888
                           ? image
                           : image.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull()) {
        if (error)
            *error = QStringLiteral("out of memory");
        return std::nullopt;
    }

    const JpegFunctions &jpeg = jpegFunctions();
    if (!jpeg.error.isEmpty()) {
        if (error)
            *error = jpeg.error;
        return std::nullopt;
    }

    jpeg_compress_struct info;
    std::memset(&info, 0, sizeof info);
    ErrorManager errors;
    std::memset(&errors, 0, sizeof errors);
    info.err = jpeg.stdError(&errors.base);
    errors.base.error_exit = onFatalError;
    errors.base.output_message = onMessage;

    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    const bool done = encode(jpeg, &info, &errors, rgb, fourBytes, quality, app1, &buffer, &size);
    jpeg.destroyCompress(&info);

    std::optional<QByteArray> out;
    if (done && buffer && size > 0)
        out = QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(size));
    else if (error)
        *error = QString::fromLocal8Bit(errors.message[0] ? errors.message : "the encoder gave no data");
    std::free(buffer);
    return out;
}

} // namespace yard
