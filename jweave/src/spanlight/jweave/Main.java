package spanlight.jweave;

import com.sun.source.tree.ClassTree;
import com.sun.source.tree.CompilationUnitTree;
import com.sun.source.tree.Tree;
import com.sun.source.util.JavacTask;
import com.sun.source.util.Trees;
import java.io.IOException;
import java.io.StringWriter;
import java.net.URI;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.List;
import javax.tools.Diagnostic;
import javax.tools.DiagnosticCollector;
import javax.tools.JavaCompiler;
import javax.tools.JavaFileObject;
import javax.tools.SimpleJavaFileObject;
import javax.tools.ToolProvider;

/**
 * jweave, the Java instrumenter: reads one source with the JDK's parser,
 * writes the instrumented copy and the source's module map (the source's
 * name with ".cwm" added). A source the filter leaves out is copied
 * unchanged, without a map. Exit code 0 on success; failures print
 * "Error : " and a text on standard error.
 */
public final class Main {
  private Main() {}

  public static void main(String[] args) {
    try {
      System.exit(run(args));
    } catch (Failure f) {
      System.err.println("Error : " + f.getMessage());
      System.exit(1);
    }
  }

  static final class Failure extends Exception {
    private static final long serialVersionUID = 1L;

    Failure(String message) {
      super(message);
    }
  }

  static int run(String[] args) throws Failure {
    Options options = new Options();
    String problem = options.parse(args);
    if (problem != null) throw new Failure(problem);
    for (String w : options.warnings) System.err.println("**Warning : " + w);

    Path original = Paths.get(options.originalFile);
    Path instrumented = Paths.get(options.instrumentedFile);
    SourceText source;
    try {
      source = new SourceText(original);
    } catch (IOException e) {
      throw new Failure("cannot read " + options.originalFile + ": " + e.getMessage());
    }
    if (!new Filter(options.filterFile).isIncluded(options.originalFile)) {
      write(instrumented, source.bytes);
      return 0;
    }
    CompilationUnitTree unit;
    Trees trees;
    try {
      JavaCompiler compiler = ToolProvider.getSystemJavaCompiler();
      DiagnosticCollector<JavaFileObject> diagnostics = new DiagnosticCollector<>();
      JavaFileObject file = new SimpleJavaFileObject(original.toAbsolutePath().toUri(), JavaFileObject.Kind.SOURCE) {
        @Override
        public CharSequence getCharContent(boolean ignoreEncodingErrors) {
          return source.text;
        }
      };
      JavacTask task = (JavacTask) compiler.getTask(new StringWriter(), null, diagnostics, List.of("-proc:none"),
                                                    null, List.of(file));
      unit = task.parse().iterator().next();
      trees = Trees.instance(task);
      for (Diagnostic<? extends JavaFileObject> d : diagnostics.getDiagnostics()) {
        if (d.getKind() == Diagnostic.Kind.ERROR)
          throw new Failure(options.originalFile + ":" + d.getLineNumber() + ": " + d.getMessage(null));
      }
    } catch (IOException e) {
      throw new Failure("cannot parse " + options.originalFile + ": " + e.getMessage());
    }
    boolean hasClass = false;
    for (Tree t : unit.getTypeDecls()) hasClass |= t instanceof ClassTree;
    if (!hasClass) {  // package-info, module-info: nothing to probe
      write(instrumented, source.bytes);
      return 0;
    }

    Path mapPath = Paths.get(original.toAbsolutePath().normalize() + ".cwm");
    String holder = holderName(original, mapPath);
    Weaver weaver = new Weaver(unit, trees.getSourcePositions(), source, options, holder + ".M");
    weaver.weave();
    String text = weaver.edits.apply(source.text) + "\nfinal class " + holder
        + " { static final spanlight.rt.Module M = spanlight.rt.Module.register(" + literal(mapPath.toString())
        + ", " + literal(original.getFileName().toString()) + ", " + literal(weaver.model.kinds()) + "); }\n";
    write(instrumented, text.getBytes(source.charset));

    long modified;
    try {
      modified = Files.getLastModifiedTime(original).toMillis() / 1000;
    } catch (IOException e) {
      modified = -1;
    }
    String map = MapWriter.write(weaver.model, options.originalFile, modified, SourceText.checksum(source.bytes),
                                 source.tokenChecksum(), holder, options.coverageWord());
    write(mapPath, map.getBytes(StandardCharsets.UTF_8));
    return 0;
  }

  // The holder class of the source's counts: a package-private class that
  // the instrumented copy adds, named after the file and its map's path.
  private static String holderName(Path original, Path mapPath) {
    String stem = original.getFileName().toString().replaceFirst("\\.java$", "").replaceAll("[^A-Za-z0-9_]", "_");
    SourceText.Checksum sum = new SourceText.Checksum();
    for (byte b : mapPath.toString().getBytes(StandardCharsets.UTF_8)) sum.add(b);
    return "__spl_" + stem + "_" + String.format("%08x", sum.value);
  }

  private static String literal(String text) {
    StringBuilder s = new StringBuilder("\"");
    for (char c : text.toCharArray()) {
      if (c == '"' || c == '\\') s.append('\\').append(c);
      else if (c < 0x20 || c > 0x7e) s.append(String.format("\\u%04x", (int) c));
      else s.append(c);
    }
    return s.append('"').toString();
  }

  private static void write(Path path, byte[] bytes) throws Failure {
    try {
      if (path.toAbsolutePath().getParent() != null) Files.createDirectories(path.toAbsolutePath().getParent());
      Files.write(path, bytes);
    } catch (IOException e) {
      throw new Failure("cannot write " + path + ": " + e.getMessage());
    }
  }
}
