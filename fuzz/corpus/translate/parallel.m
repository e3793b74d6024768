function [total, out] = f(data, n, k)
total = 0; out = zeros(1, n); acc = [];
parfor (i = 1:n, 4)
  t = data(i) + k;
  for j = 1:k
    out(i, j) = t * j;
  end
  total = total + t;
  acc = [acc, t];
  g = @(v) v + 1;
end
spmd (2)
  part = helper(k);
  for m = 1:3, if m > 1, break; end, end
end
spmd
  w = part;
end
end
function y = helper(x)
y = x;
end
