% Variables that reuse the names of builtin functions, as scripts often do.
sum = 0;
for i = 1:10
    sum = sum + i;
end
max = 5;
data = rand(1, 10);
value = data(max);
line = 'a line of text';
len = length(line);
first = line(1:min(4, end));
text = strrep(line, 'a ', '');
i = 3;
z = 1 + 2j;
j = 4;
idx = data(i:j);
clear sum max
total = sum(data);
biggest = max(data);
disp([total, biggest, value, len]);
disp(first); disp(text); disp(z); disp(idx);
