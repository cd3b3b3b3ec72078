#!/bin/sh
# jweave: flags, then the original source, the instrumented copy and the filter file.
here=$(dirname "$0")
java=java
[ -n "$JAVA_HOME" ] && [ -x "$JAVA_HOME/bin/java" ] && java="$JAVA_HOME/bin/java"
exec "$java" -XX:TieredStopAtLevel=1 -cp "$here/jweave.jar" spanlight.jweave.Main "$@"
