# Hostile and oversized input, and output that cannot be written: a clear
# message and a failing status, or correct output; never a crash or a hang.

=== -w where a folder stands in place of the output file: forward and reverse messages, status 127, and no file of the failed run
$ mkdir zkd.example.com. zkr.0002
$ tavrix -w -f -p 2001:db8::/48 hosts; echo "status $?"
$ tavrix -w -r -b 64 -p 2001:db8::/48 hosts; echo "status $?"
$ ls -A
--- file hosts
|a ::1 :1:
|b ::2 :2:
--- stdout
|status 127
|status 127
|hosts
|zkd.example.com.
|zkr.0002
--- stderr
|tavrix: error in opening forward outputfile zkd.example.com.: Is a directory
|tavrix: error in opening reverse outputfile for subnet 0002: zkr.0002: Is a directory
--- no-file zkr.0002/zkr.0002

=== a NUL byte would end the line for the parsers: the line fails in its section, wherever the NUL stands; a comment may hold one
$ printf 'a ::1 :1:\nb\0 ::2 :2:\nc ::3 :1:\0 [x]\n# a \0 comment\n%%%%SUBNET\nlan :1:\0 :2:\n%%%%SCOPE\ns v d. 2001:db8::/48\0 2001:db8:1::/48\n' > hosts
$ tavrix -f -p 2001:db8::/48 hosts
--- stdout
|a                    		IN  AAAA	2001:0db8:0000:0001:0000:0000:0000:0001 
--- stderr
|hosts line 2: parsehostfile(): the line holds a NUL byte
|tavrix: error parsing hostline in hosts line 2
|hosts line 3: parsehostfile(): the line holds a NUL byte
|tavrix: error parsing hostline in hosts line 3
|hosts line 6: parsehostfile(): the line holds a NUL byte
|tavrix: error parsing subnetline in hosts line 6
|hosts line 8: parsehostfile(): the line holds a NUL byte
|tavrix: error parsing scopeline in hosts line 8
--- status 127

=== bytes 0x80 to 0xFF belong to no class: in the name, host ID, subnet name and TTL they fail the line
$ printf '\351t\351 ::1 :1:\n' > name; printf 'a ::1\377 :1:\n' > hostid; printf 'a ::1 \200lan\n' > subnet; printf 'a <1\351> ::1 :1:\n' > ttl
$ for f in name hostid subnet ttl; do tavrix -f -p 2001:db8::/48 $f 2>&1 | cat -v; echo "status ${PIPESTATUS[0]}"; done
--- stdout
|hostidfromstr(): No mac address found near "\xe9t\xe9 ::1 :1 ..."
|parsehostline(): no hostid found near "\xe9t\xe9 ::1 :1 ..."
|tavrix: error parsing hostline in name line 1
|status 127
|parsehostline(): no subnetid found near "\xff :1: ..."
|tavrix: error parsing hostline in hostid line 1
|status 127
|parsehostline(): no subnetid found near "\x80lan ..."
|tavrix: error parsing hostline in subnet line 1
|status 127
|parsehostline(): illegal ttl (a number of seconds, or numbers with the units w d h m s, each once, largest first: 1h30m) near "<1\xe9> ::1 : ..."
|tavrix: error parsing hostline in ttl line 1
|status 127

=== bytes 0x80 to 0xFF in the continuation text are passed through; in the scope list they fail the line
$ printf 'a ::1 :1: [*]\n^\tIN TXT "\351t\351"\n' > hosts
$ printf 'a ::1 :1: [\376,*]\n' > list
$ tavrix -f -S -p 2001:db8::/48 hosts | cat -v
$ tavrix -f -S -p 2001:db8::/48 list 2>&1 | cat -v
--- stdout
|a                    		IN  AAAA	2001:db8:0:1::1 
|	IN TXT "M-itM-i"
|parsehostline(): illegal scope name found near "\xfe,*] ..."
|tavrix: error parsing hostline in list line 1

=== a line of 100 000 characters is skipped and the run ends with status 2
$ { echo 'a ::1 :1:'; head -c 100000 /dev/zero | tr '\0' x; echo; echo 'b ::2 :2:'; } > hosts
$ tavrix -f -S -p 2001:db8::/48 hosts
--- stdout
|a                    		IN  AAAA	2001:db8:0:1::1 
|b                    		IN  AAAA	2001:db8:0:2::2 
--- stderr
|hosts line 2: line too long; skipping
--- status 2

=== continuation text of 2000 characters ends the run naming the host line
$ { echo 'a ::1 :1:'; printf '^'; head -c 2000 /dev/zero | tr '\0' x; echo; echo 'b ::2 :2:'; } > hosts
$ tavrix -f -p 2001:db8::/48 hosts
--- stderr
|parsehostfile(): extra records longer than 1534 characters
|tavrix: error parsing hostline in hosts line 1
--- status 127

=== 1000 continuation lines within the limit are kept and counted
$ { echo 'a ::1 :1:'; for i in $(seq 1 1000); do echo '^'; done; echo 'b ::2 :2:'; echo 'c'; } > hosts
$ tavrix -f -S -p 2001:db8::/48 hosts > out; echo "status $?"
$ wc -l < out; tail -1 out
--- stdout
|status 127
|1002
|b                    		IN  AAAA	2001:db8:0:2::2 
--- stderr
|hostidfromstr(): No mac address found near " ..."
|parsehostline(): no hostid found near " ..."
|tavrix: error parsing hostline in hosts line 1003

=== the 17th scope and the 101st subnet end the run with the limit named
$ { echo '%%SCOPE'; for i in $(seq 1 17); do printf 's%d v%d d%d.example. 2001:db8:%x::/48\n' $i $i $i $i; done; } > scopes
$ { echo '%%SUBNET'; for i in $(seq 1 101); do printf 'n%d :%x:\n' $i $i; done; } > subnets
$ tavrix -f -p 2001:db8:1::/48 scopes; echo "status $?"
$ tavrix -f -p 2001:db8:1::/48 subnets; echo "status $?"
--- stdout
|status 127
|status 127
--- stderr
|parsescopeline(): maximum number of scopes (16) reached
|tavrix: error parsing scopeline in scopes line 18
|parsesubnetline(): maximum number of subnets (100) reached
|tavrix: error parsing subnetline in subnets line 102

=== scope and subnet names of 15 characters work; of 16 characters a scope or subnet line fails
$ n15=nnnnnnnnnnnnnnn
$ printf '%%%%SCOPE\n%s v d.example. 2001:db8::/48\n%%%%SUBNET\n%s :1:\n%%%%HOST\na ::1 %s [%s]\n' $n15 $n15 $n15 $n15 > names15
$ printf '%%%%SCOPE\n%sx v d.example. 2001:db8::/48\n' $n15 > scope16
$ printf '%%%%SUBNET\n%sx :1:\n%%%%HOST\na ::1 %s\nb ::2 %sx\n' $n15 $n15 $n15 > subnet16
$ tavrix -f -S -p 2001:db8::/48 names15; echo "status $?"
$ tavrix -f -S -p 2001:db8::/48 scope16; echo "status $?"
$ tavrix -f -S -p 2001:db8::/48 subnet16; echo "status $?"
--- stdout
|a                    		IN  AAAA	2001:db8:0:1::1 
|status 0
|status 127
|status 127
--- stderr
|parsescopeline(): scope name "nnnnnnnnnnnnnnnx" longer than 15 characters
|tavrix: error parsing scopeline in scope16 line 2
|parsesubnetline(): subnet name "nnnnnnnnnnnnnnnx" longer than 15 characters
|tavrix: error parsing subnetline in subnet16 line 2
|subnetfromstr(): No subnet "nnnnnnnnnnnnnnn" found
|parsehostline(): no subnetid found near "nnnnnnnnnn ..."
|tavrix: error parsing hostline in subnet16 line 4
|subnetfromstr(): No subnet "nnnnnnnnnnnnnnnx" found
|parsehostline(): no subnetid found near "nnnnnnnnnn ..."
|tavrix: error parsing hostline in subnet16 line 5

=== a view whose file names no folder could take fails its scope line when files are written; standard output needs no names
$ v=$(printf 'v%.0s' $(seq 1 177)); printf '%%%%SCOPE\ns %s d.example. 2001:db8::/48\n%%%%HOST\na ::1 :1:\n' "${v}" > ok; printf '%%%%SCOPE\ns %sx d.example. 2001:db8::/48\n%%%%HOST\na ::1 :1:\n' "${v}" > long
$ tavrix -w -z -r -b 128 -p 2001:db8::/48 ok; echo "status $?"; ls | grep -c '^zkr_v'
$ tavrix -w -f -p 2001:db8::/48 long; echo "status $?"
$ tavrix -f -S -p 2001:db8::/48 long; echo "status $?"
--- stdout
|status 0
|1
|status 127
|a                    		IN  AAAA	2001:db8:0:1::1 
|status 0
--- stderr
|parsescopeline(): view "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv..." with domain d.example. makes output file names longer than 254 characters
|tavrix: error parsing scopeline in long line 2

=== bytes 0x80 to 0xFF in subnet and scope lines fail the line with its field named
$ printf '%%%%SUBNET\nl\351n :1:\n' > subnet; printf '%%%%SCOPE\ns v\351 d.example. 2001:db8::/48\n' > view; printf '%%%%SCOPE\ns v d.ex\351mple. 2001:db8::/48\n' > domain
$ for f in subnet view domain; do tavrix -f -p 2001:db8::/48 $f 2>&1 | cat -v; echo "status ${PIPESTATUS[0]}"; done
--- stdout
|parsesubnetline(): illegal subnetname found near "\xe9n :1: ..."
|tavrix: error parsing subnetline in subnet line 2
|status 127
|parsescopeline(): illegal viewname found near "\xe9 d.exampl ..."
|tavrix: error parsing scopeline in view line 2
|status 127
|parsescopeline(): illegal domain found near "\xe9mple. 200 ..."
|tavrix: error parsing scopeline in domain line 2
|status 127
