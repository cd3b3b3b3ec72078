package spanlight.jweave;

import java.util.ArrayList;
import java.util.List;

/** jweave's command line: flags, then the original file, the instrumented copy and the filter file. */
final class Options {
  static final int STATEMENT = 0x01;
  static final int DECISION = 0x02;
  static final int CONDITION = 0x04;
  static final int FUNCTION = 0x08;
  static final int MULTIPLE = 0x10;

  int level;
  String resultsMode = "default";  // -local, -remote, -default
  String host;
  String port;
  boolean monitor;
  String originalFile;
  String instrumentedFile;
  String filterFile;
  final List<String> warnings = new ArrayList<>();

  /** Parses `args`; returns an error text, or null. */
  String parse(String[] args) {
    int i = 0;
    for (; i < args.length && args[i].startsWith("-"); i++) {
      String a = args[i];
      switch (a) {
        case "-mcc": level |= 0x1E; break;
        case "-cdc": level |= 0x0E; break;
        case "-dc":
        case "-bc": level |= 0x0A; break;
        case "-fc": level |= 0x08; break;
        // Statement probes are not written for Java: -sc keeps the methods.
        case "-sc": level = 0x09; break;
        case "-local": resultsMode = "local"; break;
        case "-remote": resultsMode = "remote"; break;
        case "-default": resultsMode = "default"; break;
        case "-monitor": monitor = true; break;
        case "-no-monitor": monitor = false; break;
        case "-host":
        case "-port":
          if (++i >= args.length) return "option " + a + " needs a value";
          if (a.equals("-host")) host = args[i]; else port = args[i];
          break;
        // Static metrics and their pages are not computed for Java sources.
        case "-s": case "-met": case "-html": break;
        default: return "unknown option " + a;
      }
    }
    if (args.length - i != 3) return "usage: jweave [ <options> ] <original file> <instrumented file> <filter file>";
    originalFile = args[i];
    instrumentedFile = args[i + 1];
    filterFile = args[i + 2];
    if (level == 0) level = 0x0E;
    if (resultsMode.equals("remote"))
      warnings.add("remote results (-remote) are not supported on this platform: results are written to disk");
    if (monitor) warnings.add("the results monitor (-monitor) is not supported on this platform");
    return null;
  }

  boolean has(int bit) {
    return (level & bit) != 0;
  }

  /** The map's coverage word: the highest kind present. */
  String coverageWord() {
    if (has(MULTIPLE)) return "mcc";
    if (has(CONDITION)) return "cdc";
    if (has(DECISION)) return "dc";
    if (has(FUNCTION)) return "fc";
    return null;
  }
}
