#pragma once
// A receiver of one RTP track on 127.0.0.1 built from GStreamer's own elements: udpsrc takes the
// datagrams, rtpjitterbuffer checks and orders them as RTP, an app sink hands them to the test,
// which feeds them to the reassembler. Every wait is bounded.
#include "platform/vossik/ImageStreamReassembler.h"

#include <QtGlobal>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <chrono>
#include <string>

namespace tessaro::test {

class RtpTestReceiver
{
public:
    RtpTestReceiver(int port, int payloadType)
    {
#ifdef CALVETRO_GST_REGISTRY
        // The tests' private home would make every process scan all plugins again: one registry
        // in the build folder serves them all.
        if (qEnvironmentVariableIsEmpty("GST_REGISTRY"))
            qputenv("GST_REGISTRY", CALVETRO_GST_REGISTRY);
#endif
        gst_init(nullptr, nullptr);
        const std::string description =
            "udpsrc address=127.0.0.1 port=" + std::to_string(port) +
            " caps=\"application/x-rtp,media=(string)application,clock-rate=(int)90000,"
            "encoding-name=(string)X-CVSI,payload=(int)" +
            std::to_string(payloadType) +
            "\" ! rtpjitterbuffer latency=20 ! appsink name=sink sync=false max-buffers=100000";
        GError* error = nullptr;
        m_pipeline = gst_parse_launch(description.c_str(), &error);
        if (error) {
            m_error = error->message;
            g_error_free(error);
        }
        if (!m_pipeline)
            return;
        m_sink = gst_bin_get_by_name(GST_BIN(m_pipeline), "sink");
        // The source opens its socket within the state change: packets sent afterwards are kept.
        if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            m_error = "the receiver pipeline does not play";
    }
    ~RtpTestReceiver()
    {
        if (m_pipeline)
            gst_element_set_state(m_pipeline, GST_STATE_NULL);
        if (m_sink)
            gst_object_unref(m_sink);
        if (m_pipeline)
            gst_object_unref(m_pipeline);
    }
    RtpTestReceiver(const RtpTestReceiver&) = delete;
    RtpTestReceiver& operator=(const RtpTestReceiver&) = delete;

    bool IsReady() const
    {
        return m_pipeline && m_sink && m_error.empty();
    }
    const std::string& GetError() const
    {
        return m_error;
    }

    // Reads packets until `count` frames are together or the time is up.
    bool WaitForFrames(std::size_t count, std::chrono::milliseconds timeout)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (reassembler.frames.size() < count && std::chrono::steady_clock::now() < end) {
            GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(m_sink), 50 * GST_MSECOND);
            if (!sample)
                continue;
            GstBuffer* buffer = gst_sample_get_buffer(sample);
            GstMapInfo map;
            if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                reassembler.AddPacket(map.data, map.size);
                gst_buffer_unmap(buffer, &map);
            }
            gst_sample_unref(sample);
        }
        return reassembler.frames.size() >= count;
    }

    ImageStreamReassembler reassembler;

private:
    GstElement* m_pipeline = nullptr;
    GstElement* m_sink = nullptr;
    std::string m_error;
};

} // namespace tessaro::test
