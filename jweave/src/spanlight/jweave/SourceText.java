package spanlight.jweave;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.Charset;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * A Java source as text: decoded as UTF-8 when its bytes are valid UTF-8,
 * else byte for byte (ISO-8859-1), so that writing it back with the same
 * charset gives the same bytes. Also the small scanner the weaver needs to
 * find punctuation past comments, and the module checksums.
 */
final class SourceText {
  final byte[] bytes;
  final Charset charset;
  final String text;

  SourceText(Path path) throws IOException {
    bytes = Files.readAllBytes(path);
    String decoded;
    Charset used;
    try {
      decoded = StandardCharsets.UTF_8.newDecoder().onMalformedInput(CodingErrorAction.REPORT)
          .onUnmappableCharacter(CodingErrorAction.REPORT).decode(ByteBuffer.wrap(bytes)).toString();
      used = StandardCharsets.UTF_8;
    } catch (CharacterCodingException e) {
      decoded = new String(bytes, StandardCharsets.ISO_8859_1);
      used = StandardCharsets.ISO_8859_1;
    }
    text = decoded;
    charset = used;
  }

  /** The position after white space and comments from `from`. */
  int skipBlanks(int from) {
    int i = from;
    while (i < text.length()) {
      char c = text.charAt(i);
      if (Character.isWhitespace(c)) {
        i++;
      } else if (text.startsWith("//", i)) {
        int end = text.indexOf('\n', i);
        i = end < 0 ? text.length() : end + 1;
      } else if (text.startsWith("/*", i)) {
        int end = text.indexOf("*/", i + 2);
        i = end < 0 ? text.length() : end + 2;
      } else {
        break;
      }
    }
    return i;
  }

  /** The position of `token` at or after `from`, past blanks and other tokens; -1 if none. */
  int find(String token, int from) {
    int i = skipBlanks(from);
    while (i < text.length()) {
      if (text.startsWith(token, i)) return i;
      i = skipBlanks(i + 1);
    }
    return -1;
  }

  /** The checksum over the bytes as a text-mode read sees them (a CR before LF skipped). */
  static int checksum(byte[] data) {
    Checksum sum = new Checksum();
    for (int i = 0; i < data.length; i++) {
      if (data[i] == '\r' && i + 1 < data.length && data[i + 1] == '\n') continue;
      sum.add(data[i]);
    }
    return sum.value;
  }

  /** The checksum over the token spellings: the text without white space and comments. */
  int tokenChecksum() {
    Checksum sum = new Checksum();
    byte[] tokens;
    StringBuilder out = new StringBuilder();
    int i = skipBlanks(0);
    while (i < text.length()) {
      char c = text.charAt(i);
      if (c == '"' || c == '\'') {
        int end = literalEnd(i);
        out.append(text, i, end);
        i = end;
      } else {
        out.append(c);
        i++;
      }
      i = skipBlanks(i);
    }
    tokens = out.toString().getBytes(charset);
    for (byte b : tokens) sum.add(b);
    return sum.value;
  }

  // The end of a string, text block or character literal that starts at `start`.
  private int literalEnd(int start) {
    char quote = text.charAt(start);
    if (text.startsWith("\"\"\"", start)) {
      int end = start + 3;
      while (end < text.length() && !text.startsWith("\"\"\"", end)) end += text.charAt(end) == '\\' ? 2 : 1;
      return Math.min(text.length(), end + 3);
    }
    int end = start + 1;
    while (end < text.length() && text.charAt(end) != quote && text.charAt(end) != '\n')
      end += text.charAt(end) == '\\' ? 2 : 1;
    return Math.min(text.length(), end + 1);
  }

  /** The module checksum: CRC-32's table, each byte signed and added after the look-up, no final inversion. */
  static final class Checksum {
    private static final int[] TABLE = new int[256];

    static {
      for (int i = 0; i < 256; i++) {
        int c = i;
        for (int k = 0; k < 8; k++) c = (c & 1) != 0 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
        TABLE[i] = c;
      }
    }

    int value = 0xFFFFFFFF;

    void add(byte b) {
      value = TABLE[(value >>> 8) & 0xFF] ^ b ^ (value << 8);
    }
  }
}
