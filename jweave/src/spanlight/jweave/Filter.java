package spanlight.jweave;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Pattern;
import java.util.regex.PatternSyntaxException;

/**
 * The INCLUDE/EXCLUDE filter file, as the driver and instcc read it: the
 * last rule whose wildcard matches the whole name wins, and everything is
 * included by default. Letters match without regard to case, a backslash
 * matches one or more backslashes, brackets keep their meaning.
 */
final class Filter {
  private static final class Rule {
    final Pattern pattern;  // null: never matches
    final boolean include;

    Rule(Pattern pattern, boolean include) {
      this.pattern = pattern;
      this.include = include;
    }
  }

  private final List<Rule> rules = new ArrayList<>();

  Filter(String file) {
    rules.add(new Rule(Pattern.compile(".*", Pattern.DOTALL), true));
    List<String> lines;
    try {
      lines = Files.readAllLines(Paths.get(file), StandardCharsets.ISO_8859_1);
    } catch (IOException | RuntimeException e) {
      return;
    }
    for (String line : lines) {
      String[] words = line.trim().split("\\s+");
      if (words.length < 2 || words[0].startsWith("#")) continue;
      if (words[0].equalsIgnoreCase("EXCLUDE")) rules.add(new Rule(translate(words[1]), false));
      else if (words[0].equalsIgnoreCase("INCLUDE")) rules.add(new Rule(translate(words[1]), true));
      else System.err.print("Illegal filter command : " + words[0] + "\n");
    }
  }

  boolean isIncluded(String name) {
    boolean included = true;
    for (Rule rule : rules)
      if (rule.pattern != null && rule.pattern.matcher(name).matches()) included = rule.include;
    return included;
  }

  static Pattern translate(String wildcard) {
    StringBuilder re = new StringBuilder();
    boolean inBracket = false;
    for (int i = 0; i < wildcard.length(); i++) {
      char c = wildcard.charAt(i);
      if (inBracket) {
        if (c == ']') inBracket = false;
        else if (c == '\\' || c == '[') re.append('\\');
        re.append(c);
        continue;
      }
      switch (c) {
        case '*': re.append(".*"); break;
        case '?': re.append('.'); break;
        case '\\': re.append("\\\\+"); break;
        case '[': inBracket = true; re.append('['); break;
        default:
          if (Character.isLetter(c)) {
            re.append('[').append(Character.toUpperCase(c)).append(Character.toLowerCase(c)).append(']');
          } else if (Character.isLetterOrDigit(c) || c == '/' || c == '_' || c == ':' || c == '-') {
            re.append(c);
          } else {
            re.append('\\').append(c);
          }
      }
    }
    if (inBracket || re.length() > 2047) return null;
    try {
      return Pattern.compile(re.toString(), Pattern.DOTALL);
    } catch (PatternSyntaxException e) {
      return null;
    }
  }
}
