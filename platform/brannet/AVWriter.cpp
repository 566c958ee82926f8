#include "platform/brannet/AVWriter.h"

#include "platform/brannet/Yuv422Conversion.h"
#include "platform/dravune/AtomicFile.h"
#include "platform/framework/Exceptions.h"

#include <QPainter>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>

namespace tessaro {

namespace {

// The JPEG quantiser scale of every frame (2 finest .. 31 coarsest): diagrams are thin lines and
// small text, which coarse steps smear.
constexpr int kQuality = 3;
// The size of the buffer through which libavformat hands over the bytes of the file.
constexpr int kOutputBufferSize = 64 * 1024;
// The encoders' pixel layout: full-range YUV with half-width colour, the usual Motion JPEG.
constexpr AVPixelFormat kEncodedFormat = AV_PIX_FMT_YUVJ422P;

#if LIBAVFORMAT_VERSION_MAJOR >= 61
using OutputBytes = const std::uint8_t*;
#else
using OutputBytes = std::uint8_t*;
#endif

// A positive error code of a library result (negative AVERROR values).
int CodeOf(int result)
{
    return result < 0 ? -result : (result > 0 ? result : EIO);
}

// The libraries print notes about the pixel layouts chosen here; only their errors are of use.
void QuietLibraryLog()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

struct FormatContextFree
{
    void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};
struct CodecContextFree
{
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct IoContextFree
{
    void operator()(AVIOContext* context) const
    {
        if (context)
            av_freep(&context->buffer);
        avio_context_free(&context);
    }
};
struct FrameFree
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

} // namespace

class AVWriter::Impl
{
public:
    Impl(const CString& path, int width, int height, double frameRate);

    int WriteFrame(const QImage& bitmap);
    int Close();

    int m_width;
    int m_height;
    int m_frames = 0;

private:
    // libavformat's output: positioned writes into the temporary file (the AVI index and header
    // are filled in at the end).
    static int OnWrite(void* opaque, OutputBytes data, int size);
    static std::int64_t OnSeek(void* opaque, std::int64_t offset, int whence);
    // Hands the encoder's finished packets to the file: 0 or an error code.
    int Drain();
    // The error code of a library result, the file's own error taking precedence (the library
    // only learns that a write failed, not why).
    int Fail(int result);

    std::unique_ptr<AtomicFile> m_file;
    std::int64_t m_position = 0;
    std::int64_t m_end = 0;
    int m_fileError = 0;

    std::unique_ptr<AVFormatContext, FormatContextFree> m_format;
    std::unique_ptr<AVCodecContext, CodecContextFree> m_codec;
    std::unique_ptr<AVIOContext, IoContextFree> m_io;
    std::unique_ptr<AVFrame, FrameFree> m_frame;
    std::unique_ptr<AVPacket, PacketFree> m_packet;
    AVStream* m_stream = nullptr; // owned by m_format
    QImage m_canvas;              // frame-sized picture for pictures of another size
    int m_error = 0;
    bool m_closed = false;
};

AVWriter::Impl::Impl(const CString& path, int width, int height, double frameRate)
    : m_width(width), m_height(height)
{
    QuietLibraryLog();
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || !(frameRate > 0.0) ||
        frameRate > 1000.0)
        throw int(EINVAL);
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!encoder)
        throw CodeOf(AVERROR_ENCODER_NOT_FOUND);

    AVFormatContext* format = nullptr;
    if (const int result = avformat_alloc_output_context2(&format, nullptr, "avi", nullptr); result < 0)
        throw CodeOf(result);
    m_format.reset(format);
    // The output below is this object's own; should anything still ask the library to open a
    // resource, only local files are allowed.
    m_format->protocol_whitelist = av_strdup("file");
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO;

    m_codec.reset(avcodec_alloc_context3(encoder));
    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    m_stream = avformat_new_stream(m_format.get(), nullptr);
    if (!m_codec || !m_frame || !m_packet || !m_stream || !m_format->protocol_whitelist)
        throw int(ENOMEM);

    const AVRational rate = av_d2q(frameRate, 100000);
    m_codec->width = width;
    m_codec->height = height;
    m_codec->pix_fmt = kEncodedFormat;
    m_codec->color_range = AVCOL_RANGE_JPEG;
    m_codec->sample_aspect_ratio = AVRational{1, 1};
    m_codec->time_base = av_inv_q(rate);
    m_codec->framerate = rate;
    m_codec->flags |= AV_CODEC_FLAG_QSCALE;
    m_codec->global_quality = FF_QP2LAMBDA * kQuality;
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The standard Huffman tables of JPEG: the encoder's default builds tables per frame, which
    // costs a second pass over every frame for a file a few per cent smaller.
    av_opt_set(m_codec->priv_data, "huffman", "default", 0);
    if (const int result = avcodec_open2(m_codec.get(), encoder, nullptr); result < 0)
        throw CodeOf(result);
    if (const int result = avcodec_parameters_from_context(m_stream->codecpar, m_codec.get()); result < 0)
        throw CodeOf(result);
    m_stream->time_base = m_codec->time_base;
    m_stream->avg_frame_rate = rate;
    m_stream->r_frame_rate = rate;
    m_stream->sample_aspect_ratio = m_codec->sample_aspect_ratio;

    m_frame->format = kEncodedFormat;
    m_frame->width = width;
    m_frame->height = height;
    m_frame->color_range = AVCOL_RANGE_JPEG;
    if (const int result = av_frame_get_buffer(m_frame.get(), 0); result < 0)
        throw CodeOf(result);

    try {
        m_file = std::make_unique<AtomicFile>(path.toQString(), AtomicFile::Folder::MustExist);
    } catch (const AtomicFile::Failure& error) {
        throw error.GetSystemError() != 0 ? error.GetSystemError() : int(EIO);
    }
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kOutputBufferSize));
    if (!buffer)
        throw int(ENOMEM);
    m_io.reset(
        avio_alloc_context(buffer, kOutputBufferSize, 1, this, nullptr, &Impl::OnWrite, &Impl::OnSeek));
    if (!m_io) {
        av_free(buffer);
        throw int(ENOMEM);
    }
    m_format->pb = m_io.get();
    if (const int result = avformat_write_header(m_format.get(), nullptr); result < 0)
        throw Fail(result);
    avio_flush(m_io.get());
    if (m_fileError != 0)
        throw m_fileError;
}

int AVWriter::Impl::OnWrite(void* opaque, OutputBytes data, int size)
{
    auto* self = static_cast<Impl*>(opaque);
    try {
        self->m_file->WriteAt(self->m_position, reinterpret_cast<const char*>(data), size);
    } catch (const AtomicFile::Failure& error) {
        self->m_fileError = error.GetSystemError() != 0 ? error.GetSystemError() : EIO;
        return AVERROR(self->m_fileError);
    } catch (...) {
        // Nothing may unwind through the library's C code.
        self->m_fileError = EIO;
        return AVERROR(EIO);
    }
    self->m_position += size;
    self->m_end = std::max(self->m_end, self->m_position);
    return size;
}

std::int64_t AVWriter::Impl::OnSeek(void* opaque, std::int64_t offset, int whence)
{
    auto* self = static_cast<Impl*>(opaque);
    if (whence & AVSEEK_SIZE)
        return self->m_end;
    std::int64_t position = -1;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        position = offset;
        break;
    case SEEK_CUR:
        position = self->m_position + offset;
        break;
    case SEEK_END:
        position = self->m_end + offset;
        break;
    default:
        break;
    }
    if (position < 0)
        return AVERROR(EINVAL);
    self->m_position = position;
    return position;
}

int AVWriter::Impl::Fail(int result)
{
    return m_fileError != 0 ? m_fileError : CodeOf(result);
}

int AVWriter::Impl::Drain()
{
    for (;;) {
        const int received = avcodec_receive_packet(m_codec.get(), m_packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return 0;
        if (received < 0)
            return Fail(received);
        av_packet_rescale_ts(m_packet.get(), m_codec->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        const int written = av_interleaved_write_frame(m_format.get(), m_packet.get());
        if (written < 0 || m_fileError != 0)
            return Fail(written);
    }
}

int AVWriter::Impl::WriteFrame(const QImage& bitmap)
{
    if (m_error != 0 || m_closed)
        return m_error != 0 ? m_error : int(EBADF);
    const QImage* picture = &bitmap;
    if (bitmap.size() != QSize(m_width, m_height)) {
        if (m_canvas.isNull())
            m_canvas = QImage(m_width, m_height, QImage::Format_RGB32);
        if (m_canvas.isNull())
            return m_error = ENOMEM;
        m_canvas.fill(Qt::white);
        QPainter painter(&m_canvas);
        painter.drawImage(0, 0, bitmap.convertToFormat(QImage::Format_RGB32));
        painter.end();
        picture = &m_canvas;
    }
    if (const int result = av_frame_make_writable(m_frame.get()); result < 0)
        return m_error = CodeOf(result);
    ConvertToYuv422(*picture, m_width, m_height,
                    {m_frame->data[0], m_frame->data[1], m_frame->data[2], m_frame->linesize[0],
                     m_frame->linesize[1], m_frame->linesize[2]});
    m_frame->pts = m_frames;
    if (const int result = avcodec_send_frame(m_codec.get(), m_frame.get()); result < 0)
        return m_error = CodeOf(result);
    if (const int result = Drain(); result != 0)
        return m_error = result;
    ++m_frames;
    return 0;
}

int AVWriter::Impl::Close()
{
    if (m_closed)
        return m_error;
    m_closed = true;
    if (m_error == 0) {
        if (const int result = avcodec_send_frame(m_codec.get(), nullptr); result < 0)
            m_error = CodeOf(result);
        else
            m_error = Drain();
    }
    if (m_error == 0) {
        // The trailer writes the index and goes back to fill in the frame counts of the header.
        if (const int result = av_write_trailer(m_format.get()); result < 0)
            m_error = Fail(result);
        else
            avio_flush(m_io.get());
        if (m_error == 0 && m_fileError != 0)
            m_error = m_fileError;
    }
    if (m_error == 0) {
        try {
            m_file->Commit();
        } catch (const AtomicFile::Failure& error) {
            m_error = error.GetSystemError() != 0 ? error.GetSystemError() : EIO;
        }
    }
    // A clip with an error is not put in place: its temporary file goes with the AtomicFile.
    m_file.reset();
    return m_error;
}

AVWriter::AVWriter(const CString& path, int width, int height, double frameRate)
    : m_impl(std::make_unique<Impl>(path, width, height, frameRate))
{}

AVWriter::~AVWriter()
{
    m_impl->Close();
}

int AVWriter::WriteFrame(const QImage& bitmap)
{
    return m_impl->WriteFrame(bitmap);
}

int AVWriter::Close()
{
    return m_impl->Close();
}

int AVWriter::GetWidth() const
{
    return m_impl->m_width;
}

int AVWriter::GetHeight() const
{
    return m_impl->m_height;
}

int AVWriter::GetFrameCount() const
{
    return m_impl->m_frames;
}

} // namespace tessaro
