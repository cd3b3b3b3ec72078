package spanlight.jweave;

import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;

/**
 * The module map of one Java source, in the format instcc writes for C:
 * header sections, one main-file block (functions, decisions, switches,
 * statements, catches) and the class records, which name each class with
 * its parents, children and methods so that reports can show classes.
 */
final class MapWriter {
  private MapWriter() {}

  static String write(Model.Source model, String moduleName, long modificationTime, int originalChecksum,
                      int tokenChecksum, String holder, String coverage) {
    StringBuilder out = new StringBuilder();
    out.append("#module_name\n").append(moduleName).append('\n');
    out.append("#crcs\n").append(modificationTime).append(' ').append(hex(originalChecksum)).append(' ')
        .append(hex(originalChecksum)).append(' ').append(hex(tokenChecksum)).append('\n');
    out.append("#num_locs\n").append(model.locationCount).append('\n');
    int tableSize = 0;
    for (Model.Decision d : model.decisions)
      if (d.table != null) tableSize += d.table.length() + 1;
    out.append("#mcctablesize\n").append(tableSize).append('\n');
    out.append("#offsetvar\n").append(holder).append('\n');
    out.append("#language\nJava\n");
    out.append("#coverages\n");
    if (coverage != null) out.append(coverage).append('\n');
    out.append("#includes\n");
    out.append("#mainfile\n");
    out.append("#functions\n");
    for (Model.Function f : model.functions) {
      int first = f.probes.isEmpty() ? model.locationCount : f.probes.get(0).number;
      out.append(f.name).append(" - ").append(f.startLine).append(' ').append(first).append(' ')
          .append(f.probes.size()).append(" : ");
      if (f.entry != null) out.append(' ').append(f.entry.number).append(' ').append(f.entry.line);
      out.append(" : ").append(f.endLine).append('\n');
    }
    out.append("#decisions\n");
    List<Model.Decision> decisions = new ArrayList<>(model.decisions);
    decisions.sort(Comparator.comparingInt(d -> d.probe.number));
    for (Model.Decision d : decisions) {
      out.append(d.probe.number).append(' ').append(d.line);
      for (Model.Probe c : d.conditions) out.append(' ').append(c.number);
      if (d.table != null) out.append(" %").append(d.table);
      out.append('\n');
    }
    out.append("#switches\n");
    for (Model.Switch s : model.switches) {
      // Readers take a case on the switch's own line for the switch's end:
      // such a switch (a one-line switch expression) is written with line 0.
      int line = s.line;
      for (Model.Probe c : s.cases) if (c.line == s.line) line = 0;
      out.append(s.start.number).append(' ').append(line);
      for (Model.Probe c : s.cases) out.append(' ').append(c.number).append(' ').append(c.line);
      out.append(' ').append(s.end.number).append(' ').append(line).append('\n');
    }
    out.append("#statements\n");
    out.append("#catches\n");
    for (Model.Probe c : model.catches) out.append(c.number).append(' ').append(c.line).append('\n');
    out.append("#objects\n");
    classRecords(model.classes, out);
    return out.toString();
  }

  private static String hex(int value) {
    return String.format("%08x", value);
  }

  // A parent named as written is the class of this file whose name ends
  // with it; parents of other files are left out, since a record names its
  // parents by this file's number and they would appear as empty classes.
  private static String resolve(String written, List<Model.ClassRecord> classes) {
    for (Model.ClassRecord c : classes)
      if (c.recordName.equals(written) || c.recordName.endsWith("." + written)) return c.recordName;
    return null;
  }

  private static void classRecords(List<Model.ClassRecord> classes, StringBuilder out) {
    List<Model.ClassRecord> sorted = new ArrayList<>(classes);
    sorted.sort(Comparator.comparing(c -> c.recordName));
    for (Model.ClassRecord c : sorted) {
      out.append("Name: ").append(c.recordName).append(" 0 ").append(c.line).append(" \n");
      out.append("Parents: ");
      List<String> parents = new ArrayList<>();
      for (String p : c.parents) {
        String resolved = resolve(p, classes);
        if (resolved != null) parents.add(resolved);
      }
      parents.sort(null);
      for (String p : parents) out.append(p).append(" 0 ");
      out.append("\nChildren: ");
      List<String> children = new ArrayList<>();
      for (Model.ClassRecord other : classes)
        for (String p : other.parents)
          if (c.recordName.equals(resolve(p, classes))) children.add(other.recordName);
      children.sort(null);
      for (String child : children) out.append(child).append(" 0 ");
      out.append("\nMethods: ").append(c.methods.size()).append(" \n");
      for (Model.Function m : c.methods) out.append(m.name).append("\n0 \n");
      out.append("Metrics: ").append(c.publicMembers).append(' ').append(c.protectedMembers).append(' ')
          .append(c.privateMembers).append(" \n");
    }
  }
}
