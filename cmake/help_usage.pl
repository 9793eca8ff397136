# perl help_usage.pl NAME < HELP: the tool's --help text with its usage lines as help2man reads
# a synopsis ("Usage: NAME ARGS", then "  or:  NAME ARGS" for each other form, one line each).
# The tools write them as "usage: NAME ARGS" or as an indented block of "NAME ARGS" lines, the
# arguments of a long form continued on the lines below; everything else is left as it stands.
use strict;
use warnings;

my $name = quotemeta shift;
my @lines = <STDIN>;
my $start;
for my $i (0 .. $#lines) {
    if ($lines[$i] =~ /^\s*(?:usage:\s*)?$name(?:\s|$)/i) {
        $start = $i;
        last;
    }
}
unless (defined $start) {
    print @lines;
    exit;
}
# The block: its first line and the indented lines below it.
my $end = $start;
$end++ while $end + 1 <= $#lines && $lines[$end + 1] =~ /^\s+\S/;
my @forms;
for my $line (@lines[$start .. $end]) {
    (my $text = $line) =~ s/^\s*(?:usage:\s*)?//i;
    $text =~ s/\s+$//;
    if ($text =~ /^$name(?:\s|$)/ || !@forms) {
        push @forms, $text;
    } else {
        $forms[-1] .= " $text";
    }
}
print @lines[0 .. $start - 1] if $start > 0;
print "Usage: $forms[0]\n";
print "  or:  $_\n" for @forms[1 .. $#forms];
print @lines[$end + 1 .. $#lines];
