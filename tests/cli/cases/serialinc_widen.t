# serialinc -U: where the serial field has no room for the new number, the
# file is written anew beside itself and renamed over it, with the serial
# widened and every other byte, the mode and the owner kept; where it has
# room, -U is -u. Dates lie in the future so that they count on whatever
# the clock says.

=== -U raises the narrow counter of a zone as Debian's bind9 ships it
$ chmod 640 db.local
$ serialinc -u db.local; echo "status $?"
$ serialinc -U db.local; echo "status $?"
$ stat -c %a db.local; ls -A
--- file db.local
|;
|; BIND data file for local loopback interface
|;
|$TTL	604800
|@	IN	SOA	localhost. root.localhost. (
|			      2		; Serial
|			 604800		; Refresh
|			  86400		; Retry
|			2419200		; Expire
|			 604800 )	; Negative Cache TTL
|;
|@	IN	NS	localhost.
|@	IN	A	127.0.0.1
|@	IN	AAAA	::1
--- expect-file db.local
|;
|; BIND data file for local loopback interface
|;
|$TTL	604800
|@	IN	SOA	localhost. root.localhost. (
|			      3		; Serial
|			 604800		; Refresh
|			  86400		; Retry
|			2419200		; Expire
|			 604800 )	; Negative Cache TTL
|;
|@	IN	NS	localhost.
|@	IN	A	127.0.0.1
|@	IN	AAAA	::1
--- stdout
|status 2
|status 0
|640
|db.local
--- stderr
|Can not increment serial number in db.local
|error -4:  not enough space left for serialno: field of 3 characters, 10 needed (-U widens it)

=== -U widens a counter that gains a digit and a date serial against its comment, in a zone without class
$ chmod 604 db.count
$ serialinc -U db.count db.date
$ stat -c %a db.count; ls -A
--- file db.count
|@ 3600 SOA ns1.example.com. hostmaster.example.com. 99 7200 900 1209600 3600
|@ 3600 NS ns1.example.com.
--- file db.date
|@	SOA	ns1.example.com. hostmaster.example.com. (
|		2099010105; serial
|		7200 900 1209600 3600 )
--- expect-file db.count
|@ 3600 SOA ns1.example.com. hostmaster.example.com. 100 7200 900 1209600 3600
|@ 3600 NS ns1.example.com.
--- expect-file db.date
|@	SOA	ns1.example.com. hostmaster.example.com. (
|		2099010106; serial
|		7200 900 1209600 3600 )
--- stdout
|604
|db.count
|db.date

=== -U where the field has room: in place, byte for byte as -u
$ cp db a; cp db b; ino=$(stat -c %i b)
$ serialinc -u a; serialinc -U b
$ cmp a b && echo same
$ test "$(stat -c %i b)" = "$ino" && echo "same inode"
--- file db
|@ IN SOA ns1.example.com. hostmaster.example.com. (
|	41         ; serial
|	7200 900 1209600 3600 )
--- expect-file b
|@ IN SOA ns1.example.com. hostmaster.example.com. (
|	42         ; serial
|	7200 900 1209600 3600 )
--- stdout
|same
|same inode

=== -U raises both SOA records of an AXFR dump to the same serial
$ serialinc -U db; serialinc db
--- file db
|example.com.		3600	IN	SOA	ns1.example.com. hostmaster.example.com. 7 7200 900 1209600 3600
|example.com.		3600	IN	NS	ns1.example.com.
|example.com.		3600	IN	SOA	ns1.example.com. hostmaster.example.com. 7 7200 900 1209600 3600
--- expect-file db
|example.com.		3600	IN	SOA	ns1.example.com. hostmaster.example.com. 8 7200 900 1209600 3600
|example.com.		3600	IN	NS	ns1.example.com.
|example.com.		3600	IN	SOA	ns1.example.com. hostmaster.example.com. 8 7200 900 1209600 3600
--- stdout
|db                            	         8

=== -U refuses a serial that would pass 32 bits and leaves no temporary
$ serialinc -U db; echo "status $?"; ls -A
--- file db
|@ SOA ns. hm. (4294967295)
--- expect-file db
|@ SOA ns. hm. (4294967295)
--- stdout
|status 2
|db
--- stderr
|Can not increment serial number in db
|error -6:  serial number would exceed 4294967295

=== -U that cannot write the widened file (file size limit) leaves the old file and no temporary
$ (ulimit -f 1; trap '' XFSZ; serialinc -U db; echo "status $?")
$ ls -A
--- file db
|@ SOA ns. hm. 2 1 2 3 4
|; padding line 01 ..................................................
|; padding line 02 ..................................................
|; padding line 03 ..................................................
|; padding line 04 ..................................................
|; padding line 05 ..................................................
|; padding line 06 ..................................................
|; padding line 07 ..................................................
|; padding line 08 ..................................................
|; padding line 09 ..................................................
|; padding line 10 ..................................................
|; padding line 11 ..................................................
|; padding line 12 ..................................................
|; padding line 13 ..................................................
|; padding line 14 ..................................................
|; padding line 15 ..................................................
|; padding line 16 ..................................................
|; padding line 17 ..................................................
|; padding line 18 ..................................................
|; padding line 19 ..................................................
|; padding line 20 ..................................................
--- expect-file db
|@ SOA ns. hm. 2 1 2 3 4
|; padding line 01 ..................................................
|; padding line 02 ..................................................
|; padding line 03 ..................................................
|; padding line 04 ..................................................
|; padding line 05 ..................................................
|; padding line 06 ..................................................
|; padding line 07 ..................................................
|; padding line 08 ..................................................
|; padding line 09 ..................................................
|; padding line 10 ..................................................
|; padding line 11 ..................................................
|; padding line 12 ..................................................
|; padding line 13 ..................................................
|; padding line 14 ..................................................
|; padding line 15 ..................................................
|; padding line 16 ..................................................
|; padding line 17 ..................................................
|; padding line 18 ..................................................
|; padding line 19 ..................................................
|; padding line 20 ..................................................
--- stdout
|status 2
|db
--- stderr
|Can not increment serial number in db
|error -10:  error on writing the widened zone file beside the old one
