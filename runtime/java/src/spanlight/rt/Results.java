package spanlight.rt;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.channels.FileLock;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;

/**
 * The registered modules of this JVM and the writing of their results at
 * exit: one run appended to the results file under an exclusive file lock,
 * so that JVMs ending side by side never interleave or lose runs. Nothing is
 * printed unless CW_VERBOSE is set; the program's exit status never changes.
 */
public final class Results {
  /** The results file: the system property, else this name. */
  static final String PROPERTY = "spanlight.results";
  static final String DEFAULT_NAME = "java.cvr";

  private static final List<Module> MODULES = new ArrayList<>();
  private static boolean hooked;

  private Results() {}

  static synchronized void register(Module module) {
    MODULES.add(module);
    if (!hooked) {
      hooked = true;
      Runtime.getRuntime().addShutdownHook(new Thread(Results::writeAtExit, "spanlight-results"));
    }
  }

  /** The results file: relative names lie in $CW_RESDIR when that is set. */
  static Path resultsPath() {
    String name = System.getProperty(PROPERTY, DEFAULT_NAME);
    Path path = Paths.get(name);
    String directory = System.getenv("CW_RESDIR");
    if (!path.isAbsolute() && directory != null && !directory.isEmpty()) path = Paths.get(directory).resolve(path);
    return path;
  }

  private static void writeAtExit() {
    Path path = resultsPath();
    boolean verbose = System.getenv("CW_VERBOSE") != null;
    try {
      append(path, text());
      if (verbose) System.err.println("spanrun.jar: results written to " + path);
    } catch (IOException | RuntimeException e) {
      if (verbose) System.err.println("spanrun.jar: could not write results to " + path + ": " + e);
    }
  }

  /**
   * One run's text: the marker line, then one block per module, then an
   * empty block for each map beside theirs whose classes never loaded, so
   * that reports show them unexecuted rather than not at all.
   */
  static synchronized String text() {
    StringBuilder out = new StringBuilder("JavaCovRes\n");
    Set<String> registered = new TreeSet<>();
    Set<Path> directories = new TreeSet<>();
    for (Module module : MODULES) {
      block(module, out);
      registered.add(module.mapPath);
      Path parent = Paths.get(module.mapPath).getParent();
      if (parent != null) directories.add(parent);
    }
    for (Path directory : directories) {
      for (Path map : siblingMaps(directory)) {
        if (registered.contains(map.toString())) continue;
        int count = locationCount(map);
        if (count <= 0) continue;
        String name = map.getFileName().toString();
        out.append(map).append('\n');
        out.append(name.substring(0, name.length() - MAP_SUFFIX.length() + ".java".length()).replace(' ', '_'))
            .append(' ').append(count).append('\n');
      }
    }
    return out.toString();
  }

  /** What jweave adds to a source's name to name its map. */
  static final String MAP_SUFFIX = ".java.cwm";

  // The maps in `directory` whose sources are still there, in name order.
  private static List<Path> siblingMaps(Path directory) {
    List<Path> maps = new ArrayList<>();
    try (DirectoryStream<Path> entries = Files.newDirectoryStream(directory, "*" + MAP_SUFFIX)) {
      for (Path map : entries) {
        String name = map.toString();
        if (Files.isRegularFile(Paths.get(name.substring(0, name.length() - ".cwm".length())))) maps.add(map);
      }
    } catch (IOException | RuntimeException e) {
      return maps;
    }
    maps.sort(null);
    return maps;
  }

  // The map's "#num_locs" value, or -1.
  private static int locationCount(Path map) {
    try {
      List<String> lines = Files.readAllLines(map, StandardCharsets.UTF_8);
      int at = lines.indexOf("#num_locs");
      return at >= 0 && at + 1 < lines.size() ? Integer.parseInt(lines.get(at + 1).trim()) : -1;
    } catch (IOException | RuntimeException e) {
      return -1;
    }
  }

  private static int clamp(long count) {
    return (int) Math.min(count, Integer.MAX_VALUE);
  }

  // The map's path, the source's name with the location count, then one line
  // per reached location: location, kind, true count, false count; a
  // multiple-condition decision adds its condition count with its row count
  // and the rows' digits (0 not evaluated, 1 true, 2 false).
  private static void block(Module module, StringBuilder out) {
    out.append(module.mapPath).append('\n');
    out.append(module.name.replace(' ', '_')).append(' ').append(module.locationCount).append('\n');
    for (int location = 0; location < module.locationCount; location++) {
      int kind = Module.kindNumber(module.kinds.charAt(location));
      long trues = module.counts.getOpaque(2 * location);
      long falses = module.counts.getOpaque(2 * location + 1);
      if (kind == 0 || trues + falses == 0) continue;
      out.append(location).append(' ').append(kind).append(' ').append(clamp(trues)).append(' ')
          .append(clamp(falses)).append('\n');
      if (kind == 12) {
        long[] seen = module.rows.get(location);
        int width = module.widths.getOpaque(location);
        TreeSet<String> rows = new TreeSet<>();
        if (seen != null)
          for (long vector : seen) rows.add(ConditionFrames.digits(vector, width));
        if (rows.isEmpty()) width = 0;
        out.append(width).append(' ').append(rows.size()).append('\n');
        for (String row : rows) out.append(row);
        out.append('\n');
      }
    }
  }

  static void append(Path path, String text) throws IOException {
    ByteBuffer bytes = ByteBuffer.wrap(text.getBytes(StandardCharsets.UTF_8));
    try (FileChannel channel = FileChannel.open(path, StandardOpenOption.CREATE, StandardOpenOption.WRITE,
                                                StandardOpenOption.APPEND)) {
      FileLock lock = channel.lock();
      try {
        while (bytes.hasRemaining()) channel.write(bytes);
      } finally {
        lock.release();
      }
    }
  }
}
