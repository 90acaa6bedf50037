/*
 * Builds and reads counted-string and code-string frames. Senders format the text, check its
 * length, and assemble the head and counted string in one send buffer that a single finish sends.
 * Receivers read the two-byte heads and then the block, bracketed by a time-out begin and end.
 */
#include "net/frame.h"

#include <cstdarg>
#include <cstring>

#include "base/form.h"
#include "base/message.h"
#include "net/connect.h"
#include "net/readahead.h"
#include "net/timeout.h"

namespace {

bool length_fits(size_t len) {
  if (len <= NET_STRING_MAX) return true;
  sys_err_message(SYS_ERR_ERROR, "can not send a text of %lu bytes (at most %d)\n",
                  static_cast<unsigned long>(len), NET_STRING_MAX);
  return false;
}

int send_text_frame(int sock, const unsigned char *head, int head_len, const char *text) {
  if (!net_counted_string_fits(text)) return NET_ERR_TRANSFER;
  int len = static_cast<int>(std::strlen(text));
  // Room for the text plus the head bytes, capped: a 5-byte text asks for 15 unless the cap is
  // lower.
  int capacity = len + 10 < NET_SEND_STRING_CAPACITY ? len + 10 : NET_SEND_STRING_CAPACITY;
  net_send_buffer *b = net_send_buffer_create(sock, capacity);
  net_send_buffer_append(b, head, head_len);
  net_send_counted_string(b, text);
  return net_send_buffer_finish(&b) ? NET_OK : NET_ERR_TRANSFER;
}

}  // namespace

int net_counted_string_fits(const char *text) {
  return length_fits(text ? std::strlen(text) : 0);
}

int net_send_counted_string(net_send_buffer *b, const char *text) {
  // Measured once: a set's frame sends two texts per slot.
  size_t measured = text ? std::strlen(text) : 0;
  if (!length_fits(measured)) return 0;
  int len = static_cast<int>(measured);
  // Low byte first: a length of 300 becomes {44, 1}.
  unsigned char head[2] = {static_cast<unsigned char>(len % 256),
                           static_cast<unsigned char>(len / 256)};
  if (!net_send_buffer_append(b, head, 2)) return 0;
  // An empty text sends only its two zero length bytes.
  return len == 0 || net_send_buffer_append(b, text, len);
}

int net_psend_string(int sock, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  const char *text = sys_vform(format, ap);
  va_end(ap);
  return send_text_frame(sock, nullptr, 0, text);
}

int net_psend_code_string(int sock, int code, const char *format, ...) {
  if (code < NET_CODE_MIN || code > NET_CODE_MAX) {
    sys_err_message(SYS_ERR_ERROR, "can not send code %d (from %d to %d)\n", code, NET_CODE_MIN,
                    NET_CODE_MAX);
    return NET_ERR_TRANSFER;
  }
  va_list ap;
  va_start(ap, format);
  const char *text = sys_vform(format, ap);
  va_end(ap);
  // The bias moves codes -8192..8191 to 0..16383, which two 7-bit bytes can hold. Code -1 becomes
  // 8191, sent as {127, 63}.
  int biased = code + 8192;
  unsigned char head[2] = {static_cast<unsigned char>(biased % 128),
                           static_cast<unsigned char>(biased / 128)};
  return send_text_frame(sock, head, 2, text);
}

int net_receive_counted_string(int sock, char **text) {
  *text = nullptr;
  unsigned char two[2];
  if (!net_receive_length(sock, two)) return 0;
  // Decoded low byte first, matching the sender, so {44, 1} is 300.
  return net_receive_block(sock, two[0] + 256 * two[1], text);
}

int net_preceive_string(int sock, int secs, char **text) {
  char *got = nullptr;
  net_receive_check(sock);
  int t = net_timeout_begin(secs);
  int result = net_receive_counted_string(sock, &got) ? NET_OK : NET_ERR_TRANSFER;
  // Once the time-out step has settled the result, an empty counted string is reported as a null
  // text, as is any failure.
  result = net_timeout_end(t, result);
  *text = result == NET_OK && got && *got ? got : nullptr;
  return result;
}

int net_preceive_code_string(int sock, int secs, int *code, char **text) {
  char *got = nullptr;
  unsigned char two[2];
  *code = 0;
  net_receive_check(sock);
  int t = net_timeout_begin(secs);
  int result = NET_ERR_TRANSFER;
  unsigned char len[2];
  // The code's two bytes come first, then the counted string's length.
  if (net_receive_length(sock, two) && net_receive_length(sock, len)) {
    const int n = len[0] + 256 * len[1];
    // The code is decoded only after the whole block has arrived; {127, 63} gives 127 + 128*63 -
    // 8192 = -1.
    if (net_receive_block(sock, n, &got)) {
      *code = two[0] + 128 * two[1] - 8192;
      result = NET_OK;
      // The text would end at a zero byte inside it: a malformed reply,
      // refused as a bad tag is.
      if (std::memchr(got, '\0', static_cast<size_t>(n))) result = NET_ERR_PROTOCOL;
    }
  }
  result = net_timeout_end(t, result);
  // Whatever the time-out step made of the result, a failure leaves code 0 and a null text.
  if (result != NET_OK) *code = 0;
  *text = result == NET_OK ? got : nullptr;
  return result;
}
